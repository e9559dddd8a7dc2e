#include "shell/commands/resource_registry.hpp"

#include <string>

namespace shell {

Error invalid_resource_id(ResourceId id) {
    return Error("The resource id " + std::to_string(id) + " is invalid.");
}

ResourceId ResourceRegistry::add(std::shared_ptr<const Resource> resource) {
    std::lock_guard lock(mutex_);
    // Ids wrap after 2^32 insertions; an id still in use is skipped.
    while (resources_.contains(next_)) ++next_;
    const ResourceId id = next_++;
    resources_.emplace(id, std::move(resource));
    return id;
}

bool ResourceRegistry::remove(ResourceId id) {
    std::shared_ptr<const Resource> dropped;  // released after the lock
    std::lock_guard lock(mutex_);
    const auto found = resources_.find(id);
    if (found == resources_.end()) return false;
    dropped = std::move(found->second);
    resources_.erase(found);
    return true;
}

std::shared_ptr<const Resource> ResourceRegistry::find(ResourceId id) const {
    std::lock_guard lock(mutex_);
    const auto found = resources_.find(id);
    return found == resources_.end() ? nullptr : found->second;
}

}  // namespace shell
