/*
 * Keeps a table's resources by id, with a running sum of their image bytes, under one mutex. add
 * and add_image both take the lock and then call add_locked, which relies on its caller holding
 * it. find returns a shared pointer, so a resource removed meanwhile stays alive for whoever
 * looked it up.
 */
#include "shell/commands/resource_registry.hpp"

#include <string>

namespace shell {

Error invalid_resource_id(ResourceId id) {
    return Error("The resource id " + std::to_string(id) + " is invalid.");
}

ResourceId ResourceRegistry::add(std::shared_ptr<const Resource> resource) {
    std::lock_guard lock(mutex_);
    return add_locked(std::move(resource), 0);
}

Result<ResourceId> ResourceRegistry::add_image(std::shared_ptr<const Resource> image,
                                               std::size_t bytes) {
    std::lock_guard lock(mutex_);
    if (resources_.size() >= max_resources) {
        return fail("too many resources: a web view may hold at most " +
                    std::to_string(max_resources) + " resources");
    }
    // Written as a subtraction so that a huge `bytes` cannot overflow a sum. It cannot wrap, since
    // this check keeps image_bytes_ within the maximum and add counts 0 bytes.
    if (bytes > max_image_bytes - image_bytes_) {
        return fail("too much image data: a web view may hold at most " +
                    std::to_string(max_image_bytes) + " bytes of images");
    }
    return add_locked(std::move(image), bytes);
}

ResourceId ResourceRegistry::add_locked(std::shared_ptr<const Resource> resource,
                                        std::size_t bytes) {
    // Ids wrap after 2^32 insertions; an id still in use is skipped.
    while (resources_.contains(next_)) ++next_;
    const ResourceId id = next_++;
    resources_.emplace(id, Held{std::move(resource), bytes});
    image_bytes_ += bytes;
    return id;
}

bool ResourceRegistry::remove(ResourceId id) {
    // Locals are destroyed in reverse order, so declaring this before the lock lets the resource's
    // destructor run with the mutex free.
    std::shared_ptr<const Resource> dropped;  // released after the lock
    std::lock_guard lock(mutex_);
    const auto found = resources_.find(id);
    if (found == resources_.end()) return false;
    dropped = std::move(found->second.resource);
    image_bytes_ -= found->second.image_bytes;
    resources_.erase(found);
    return true;
}

std::shared_ptr<const Resource> ResourceRegistry::find(ResourceId id) const {
    std::lock_guard lock(mutex_);
    const auto found = resources_.find(id);
    return found == resources_.end() ? nullptr : found->second.resource;
}

}  // namespace shell
