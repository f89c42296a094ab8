// The window's Wayland surface drawn from shared memory. Two buffers of the
// window's size in pixels take turns: the compositor reads the one last
// committed while the other is brought up to date (the rectangles the last
// frame drew are copied over from the first, then the page's new changes are
// fitted in), and only the changed rectangles are damaged. The buffers and
// the shared memory are this file's own, on an event queue of their own, so
// SDL's handling of the connection never meets them.
#include "platform/sdl/wayland_surface.h"

#include <SDL_syswm.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "platform/sdl/present.h"

namespace platform::sdl {

namespace {

struct ShmBuffer {
    wl_buffer* Buffer = nullptr;
    std::uint8_t* Pixels = nullptr;  // its part of the shared memory
    bool Busy = false;               // with the compositor, until it releases it
    bool Drawn = false;              // holds a whole picture
};

struct WaylandSurface {
    wl_display* Display = nullptr;
    wl_surface* Surface = nullptr;
    wl_event_queue* Queue = nullptr;
    wl_registry* Registry = nullptr;
    wl_shm* Shm = nullptr;
    int Width = 0;  // the buffers' size in pixels
    int Height = 0;
    void* Memory = MAP_FAILED;
    std::size_t Size = 0;
    ShmBuffer Buffers[2];
    int Front = -1;      // the buffer last committed, or -1
    SurfaceUpdate Last;  // what was drawn into it
};

WaylandSurface Way;

void OnGlobal(void*, wl_registry* registry, std::uint32_t name, const char* interface,
              std::uint32_t) {
    if (std::strcmp(interface, wl_shm_interface.name) == 0 && Way.Shm == nullptr) {
        Way.Shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    }
}

void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

// The C interface of libwayland takes its events through these.
const wl_registry_listener RegistryListener{OnGlobal, OnGlobalRemove};

void OnRelease(void* data, wl_buffer*) { static_cast<ShmBuffer*>(data)->Busy = false; }

const wl_buffer_listener BufferListener{OnRelease};

void FreeBuffers() {
    auto& w = Way;
    for (ShmBuffer& b : w.Buffers) {
        if (b.Buffer != nullptr) wl_buffer_destroy(b.Buffer);
        b = ShmBuffer{};
    }
    if (w.Memory != MAP_FAILED) munmap(w.Memory, w.Size);
    w.Memory = MAP_FAILED;
    w.Size = 0;
    w.Width = 0;
    w.Height = 0;
    w.Front = -1;
    w.Last = SurfaceUpdate{};
}

// Two buffers of `width` x `height` pixels in one piece of shared memory.
bool MakeBuffers(int width, int height) {
    auto& w = Way;
    FreeBuffers();
    const std::size_t one = static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(height);
    if (one * 2 > 0x7FFFFFFF) return false;
    const int fd = memfd_create("mapedit-window", MFD_CLOEXEC);
    if (fd < 0) return false;
    if (ftruncate(fd, static_cast<off_t>(one * 2)) != 0) {
        close(fd);
        return false;
    }
    void* memory = mmap(nullptr, one * 2, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED) {
        close(fd);
        return false;
    }
    wl_shm_pool* pool = wl_shm_create_pool(w.Shm, fd, static_cast<std::int32_t>(one * 2));
    close(fd);
    w.Memory = memory;
    w.Size = one * 2;
    w.Width = width;
    w.Height = height;
    for (int i = 0; i < 2; ++i) {
        ShmBuffer& b = w.Buffers[i];
        b.Buffer = wl_shm_pool_create_buffer(pool, static_cast<std::int32_t>(one * i), width,
                                             height, width * 4, WL_SHM_FORMAT_XRGB8888);
        wl_buffer_add_listener(b.Buffer, &BufferListener, &b);
        b.Pixels = static_cast<std::uint8_t*>(memory) + one * i;
    }
    wl_shm_pool_destroy(pool);
    return true;
}

// The rectangles the other buffer's last frame drew, copied into `to`.
void CopyLastFrame(const ShmBuffer& from, ShmBuffer& to) {
    const auto& w = Way;
    const std::size_t pitch = static_cast<std::size_t>(w.Width) * 4;
    if (w.Last.Whole) {
        std::memcpy(to.Pixels, from.Pixels, pitch * static_cast<std::size_t>(w.Height));
        return;
    }
    for (int i = 0; i < w.Last.Count; ++i) {
        const SDL_Rect& r = w.Last.Rects[i];
        for (int y = r.y; y < r.y + r.h; ++y) {
            const std::size_t at =
                static_cast<std::size_t>(y) * pitch + static_cast<std::size_t>(r.x) * 4;
            std::memcpy(to.Pixels + at, from.Pixels + at, static_cast<std::size_t>(r.w) * 4);
        }
    }
}

}  // namespace

bool OpenWaylandSurface(SDL_Window* window) {
    auto& w = Way;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_WAYLAND ||
        info.info.wl.display == nullptr || info.info.wl.surface == nullptr) {
        return false;
    }
    w.Display = info.info.wl.display;
    w.Surface = info.info.wl.surface;
    w.Queue = wl_display_create_queue(w.Display);
    // The registry is asked for on this queue from the start, so that no
    // event of it reaches SDL's.
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(w.Display));
    if (w.Queue == nullptr || wrapped == nullptr) {
        if (wrapped != nullptr) wl_proxy_wrapper_destroy(wrapped);
        CloseWaylandSurface();
        return false;
    }
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), w.Queue);
    w.Registry = wl_display_get_registry(wrapped);
    wl_proxy_wrapper_destroy(wrapped);
    wl_registry_add_listener(w.Registry, &RegistryListener, nullptr);
    if (wl_display_roundtrip_queue(w.Display, w.Queue) < 0 || w.Shm == nullptr) {
        CloseWaylandSurface();
        return false;
    }
    return true;
}

bool PresentPageToWayland(SDL_Window* window, bool whole) {
    auto& w = Way;
    if (w.Shm == nullptr || wl_display_get_error(w.Display) != 0) return false;
    wl_display_dispatch_queue_pending(w.Display, w.Queue);
    int width = 0;
    int height = 0;
    SDL_GetWindowSizeInPixels(window, &width, &height);
    if (width <= 0 || height <= 0) return true;
    if (width != w.Width || height != w.Height) {
        if (!MakeBuffers(width, height)) return false;
        whole = true;
    }
    const int back = w.Front == 0 ? 1 : 0;
    ShmBuffer& b = w.Buffers[back];
    // The compositor gives a buffer back once it has the next one; wait for
    // that word rather than draw into what it may still read.
    if (b.Busy && wl_display_roundtrip_queue(w.Display, w.Queue) < 0) return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(b.Pixels, width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGB888);
    if (surface == nullptr) return false;
    if (!whole && b.Drawn && w.Front >= 0) CopyLastFrame(w.Buffers[w.Front], b);
    SurfaceUpdate update;
    const bool drawn = DrawChanges(*surface, whole || !b.Drawn, update);
    SDL_FreeSurface(surface);
    if (!drawn) return false;
    if (!update.Whole && update.Count == 0) return true;
    wl_surface_attach(w.Surface, b.Buffer, 0, 0);
    if (wl_proxy_get_version(reinterpret_cast<wl_proxy*>(w.Surface)) >= 4) {
        if (update.Whole) {
            wl_surface_damage_buffer(w.Surface, 0, 0, width, height);
        } else {
            for (int i = 0; i < update.Count; ++i) {
                const SDL_Rect& r = update.Rects[i];
                wl_surface_damage_buffer(w.Surface, r.x, r.y, r.w, r.h);
            }
        }
    } else {
        wl_surface_damage(w.Surface, 0, 0, INT32_MAX, INT32_MAX);
    }
    wl_surface_commit(w.Surface);
    b.Busy = true;
    b.Drawn = true;
    w.Front = back;
    w.Last = update;
    return wl_display_flush(w.Display) >= 0 || errno == EAGAIN;
}

void CloseWaylandSurface() {
    auto& w = Way;
    FreeBuffers();
    if (w.Shm != nullptr) wl_proxy_destroy(reinterpret_cast<wl_proxy*>(w.Shm));
    if (w.Registry != nullptr) wl_registry_destroy(w.Registry);
    if (w.Queue != nullptr) wl_event_queue_destroy(w.Queue);
    w = WaylandSurface{};
}

}  // namespace platform::sdl
