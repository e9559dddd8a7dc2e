#pragma once

// Native objects that commands hand to the page by id: one table per web view, per window and
// for the application. A resource lives until the page closes it or its table is dropped with
// its owner. Each table has its own lock, held for one insertion, lookup or removal.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "shell/base/error.hpp"

namespace shell {

using ResourceId = std::uint32_t;

// A kind of resource derives from this (images now; menus and their entries to come).
class Resource {
public:
    virtual ~Resource() = default;
};

// "The resource id {} is invalid."
Error invalid_resource_id(ResourceId id);

class ResourceRegistry {
public:
    ResourceRegistry() = default;
    ResourceRegistry(const ResourceRegistry&) = delete;
    ResourceRegistry& operator=(const ResourceRegistry&) = delete;

    // What a page may keep in one table: the web view's, the only one images go into. Menus
    // have bounds of their own (their entries), so only images are checked against these.
    static constexpr std::size_t max_resources = 10000;
    static constexpr std::size_t max_image_bytes = 256 * 1024 * 1024;

    // Stores `resource` under an id that no resource of this table has.
    ResourceId add(std::shared_ptr<const Resource> resource);
    // The same for an image, refused when the table holds max_resources already ("too many
    // resources: ...") or the image would take its pixels past max_image_bytes ("too much
    // image data: ..."). Nothing held is dropped for it.
    Result<ResourceId> add_image(std::shared_ptr<const Resource> image, std::size_t bytes);

    // The resource `id` as a `Kind`; fails with invalid_resource_id when there is none or it
    // is of another kind.
    template <class Kind>
    Result<std::shared_ptr<const Kind>> get(ResourceId id) const {
        auto kind = std::dynamic_pointer_cast<const Kind>(find(id));
        if (!kind) return std::unexpected(invalid_resource_id(id));
        return kind;
    }

    // Drops the resource `id`; false when the table has none.
    bool remove(ResourceId id);

private:
    std::shared_ptr<const Resource> find(ResourceId id) const;

    ResourceId add_locked(std::shared_ptr<const Resource> resource, std::size_t bytes);

    struct Held {
        std::shared_ptr<const Resource> resource;
        std::size_t image_bytes = 0;
    };
    mutable std::mutex mutex_;
    std::map<ResourceId, Held> resources_;
    std::size_t image_bytes_ = 0;
    ResourceId next_ = 0;
};

// The tables that a call from one web view reaches, nearest first. A member is null when its
// owner has gone since the call arrived.
struct ResourceScope {
    std::shared_ptr<ResourceRegistry> webview;
    std::shared_ptr<ResourceRegistry> window;
    std::shared_ptr<ResourceRegistry> app;
};

}  // namespace shell
