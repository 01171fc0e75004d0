// An offscreen OpenGL ES 3 context with no display: EGL's surfaceless platform (Mesa's software
// renderer when there is no GPU), drawing into a framebuffer object.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES3/gl3.h>

#include <cstring>

#include "platform/render/frame.h"
#include "platform/render/offscreen.h"

namespace wh {
namespace {

// Owns an EGL context that has no window or pbuffer surface, plus a framebuffer with one colour
// and one depth renderbuffer that stand in for the missing surface. openOffscreen checks the size
// and calls open once, which leaves the context current and the framebuffer bound. A caller then
// uses bind before drawing and readPixels to fetch the picture. The handles start at null values,
// and the destructor reads them to tell how far open got.
class EglOffscreen final : public OffscreenTarget {
public:
    ~EglOffscreen() override {
        if (display_ == EGL_NO_DISPLAY) return;
        if (context_ != EGL_NO_CONTEXT) {
            // GL names belong to their context, so it has to be current for the deletes to reach
            // them. Names still 0 are ignored by glDelete*.
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
            glDeleteFramebuffers(1, &fbo_);
            glDeleteRenderbuffers(1, &color_);
            glDeleteRenderbuffers(1, &depth_);
            // EGL puts off destroying a context while it is current, so it is released first.
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
            eglDestroyContext(display_, context_);
        }
        // No eglTerminate: the display is the process's own and shared, and terminating it unloads
        // Mesa's driver with allocations it never frees (reported as leaks by the sanitizer build).
    }

    // On failure this fills error, returns false and leaves whatever was already created for the
    // destructor to release.
    bool open(glm::ivec2 size, std::string& error) {
        size_ = size;
#ifndef __EMSCRIPTEN__  // a browser has no surfaceless platform
        display_ = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
#endif
        // Reached with no display when the surfaceless platform gives none, or under Emscripten,
        // where the call above is compiled out.
        if (display_ == EGL_NO_DISPLAY) display_ = eglGetDisplay(EGL_DEFAULT_DISPLAY);
        if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) {
            // Resetting the handle makes the destructor return at once, as nothing was
            // initialised.
            display_ = EGL_NO_DISPLAY;
            error = "no EGL display (is Mesa's EGL installed?)";
            return false;
        }
        // The bound API decides what kind of context eglCreateContext makes, so this must come
        // before it.
        if (!eglBindAPI(EGL_OPENGL_ES_API)) {
            error = "EGL has no OpenGL ES";
            return false;
        }
        // A surfaceless display offers pbuffer configs only: the default window-surface request finds none.
        const EGLint attribs[] = {EGL_SURFACE_TYPE,
                                  EGL_PBUFFER_BIT,
                                  EGL_RENDERABLE_TYPE,
                                  EGL_OPENGL_ES3_BIT,
                                  EGL_RED_SIZE,
                                  8,
                                  EGL_GREEN_SIZE,
                                  8,
                                  EGL_BLUE_SIZE,
                                  8,
                                  EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // eglChooseConfig can succeed with zero matches, hence the separate test of count. No
        // depth size is requested because depth lives in the framebuffer's own renderbuffer.
        if (!eglChooseConfig(display_, attribs, &config, 1, &count) || count < 1) {
            error = "no EGL config for OpenGL ES 3";
            return false;
        }
        const EGLint ctxAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, ctxAttribs);
        if (context_ == EGL_NO_CONTEXT) {
            error = "cannot create an OpenGL ES 3 context";
            return false;
        }
        if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_)) {
            error = "cannot make the context current without a surface";
            return false;
        }
        glGenFramebuffers(1, &fbo_);
        glGenRenderbuffers(1, &color_);
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, color_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.x, size.y);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
            error = "the offscreen framebuffer is incomplete";
            return false;
        }
        return true;
    }

    glm::ivec2 size() const override { return size_; }

    void bind() override {
        // Another context may have become current since open, and framebuffer names mean nothing
        // outside their own context, so this comes before the binding.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    }

    // Expects this object's context to be current already, since only the framebuffer is bound
    // here. The result is tightly packed RGBA, top row first: 640x480 gives rows of 2560 bytes and
    // 1,228,800 bytes in all.
    void readPixels(std::vector<std::uint8_t>& rgba) override {
        const auto row = static_cast<std::size_t>(size_.x) * 4;
        const auto rows = static_cast<std::size_t>(size_.y);
        rgba.resize(row * rows);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size_.x, size_.y, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        // GL's rows start at the bottom; pictures start at the top.
        std::vector<std::uint8_t> tmp(row);
        // Swaps rows from both ends inwards. With 5 rows, 0 and 4 then 1 and 3 change places, and
        // the middle row 2 stays put.
        for (std::size_t y = 0; y < rows / 2; ++y) {
            std::uint8_t* a = rgba.data() + y * row;
            std::uint8_t* b = rgba.data() + (rows - 1 - y) * row;
            std::memcpy(tmp.data(), a, row);
            std::memcpy(a, b, row);
            std::memcpy(b, tmp.data(), row);
        }
    }

private:
    glm::ivec2 size_{0};
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    GLuint fbo_ = 0, color_ = 0, depth_ = 0;
};

}  // namespace

std::unique_ptr<OffscreenTarget> openOffscreen(glm::ivec2 size, std::string& error) {
    // Rejected before any EGL call. At the upper limit, 8192x8192, readPixels fills 268,435,456
    // bytes.
    if (size.x < 1 || size.y < 1 || size.x > 8192 || size.y > 8192) {
        error = "offscreen size out of range: " + std::to_string(size.x) + "x" + std::to_string(size.y);
        return nullptr;
    }
    auto t = std::make_unique<EglOffscreen>();
    // Returning here destroys t, whose destructor cleans up a partly finished open.
    if (!t->open(size, error)) return nullptr;
    return t;
}

}  // namespace wh
