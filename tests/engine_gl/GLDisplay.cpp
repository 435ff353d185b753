#include "GLDisplay.h"

#include "gl/GLWindow.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// Mesa and LLVM keep allocations for the life of the process; they are not ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libGLX_mesa\nleak:libGL.so\nleak:swrast_dri\nleak:libgallium\nleak:libLLVM\nleak:libX11\n"
           "leak:libxcb\nleak:libdrm\nleak:libglapi\nleak:libEGL\nleak:SDL_GL_LoadLibrary\nleak:libdbus\n"
           "leak:_XlcCreateLC\nleak:XOpenDisplay\nleak:libXext\nleak:libXi.so\nleak:libXcursor\nleak:libXrandr\n"
           "leak:libxkbcommon\n";
}

// From the leak checker's interface (weak: absent in builds without sanitizers).
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace gltest {

void pauseLeakChecks() {
    if (__lsan_disable) __lsan_disable();
}
void resumeLeakChecks() {
    if (__lsan_enable) __lsan_enable();
}

namespace {

pid_t g_xvfb = 0;

void stopXvfb() {
    if (g_xvfb > 0) {
        kill(g_xvfb, SIGTERM);
        waitpid(g_xvfb, nullptr, 0);
        g_xvfb = 0;
    }
}

bool canOpenVideo() { return eng::GLWindow::probeDisplay(); }

bool startXvfb(std::string& why) {
    int fds[2];
    if (pipe(fds) != 0) {
        why = "no pipe for Xvfb";
        return false;
    }
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        char fd[16];
        std::snprintf(fd, sizeof fd, "%d", fds[1]);
        int devnull = open("/dev/null", 0);
        if (devnull >= 0) {
            dup2(devnull, 1);
            dup2(devnull, 2);
        }
        execlp("Xvfb", "Xvfb", "-displayfd", fd, "-screen", "0", "1280x800x24", "-nolisten", "tcp",
               (char*)nullptr);
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        why = "cannot fork Xvfb";
        return false;
    }
    g_xvfb = pid;
    std::atexit(stopXvfb);
    // Xvfb writes its display number once it accepts clients.
    char buf[32] = {};
    size_t got = 0;
    while (got < sizeof buf - 1) {
        ssize_t n = read(fds[0], buf + got, sizeof buf - 1 - got);
        if (n <= 0) break;
        got += (size_t)n;
        if (std::memchr(buf, '\n', got)) break;
    }
    close(fds[0]);
    int display = std::atoi(buf);
    if (got == 0) {
        why = "Xvfb did not start (is it installed?)";
        stopXvfb();
        return false;
    }
    std::string d = ":" + std::to_string(display);
    setenv("DISPLAY", d.c_str(), 1);
    return true;
}

}  // namespace

// Keeps Mesa's libraries mapped after the window closes, so the leak checker at exit can
// still name them (and the suppressions above match) instead of reporting unknown modules.
void pinMesa() {
    const char* libs[] = {"libGL.so.1", "libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "libglapi.so.0",
                          "libLLVM-15.so.1", "libX11.so.6", "libxcb.so.1", "libXext.so.6", "libXcursor.so.1",
                          "libXinerama.so.1", "libXi.so.6", "libXrandr.so.2", "libXss.so.1", "libXxf86vm.so.1",
                          "libXfixes.so.3", "libxkbcommon.so.0", "libdbus-1.so.3"};
    for (const char* l : libs) (void)dlopen(l, RTLD_LAZY | RTLD_NODELETE);
}

bool ensureDisplay(std::string& why) {
    pinMesa();
    static int state = -1;
    static std::string reason;
    if (state >= 0) {
        why = reason;
        return state == 1;
    }
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    // No shader cache under the home directory (tests write only to temp dirs), and
    // llvmpipe rasterising on the calling thread: fewer driver threads alive at exit,
    // where the leak checker has to stop them all.
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    setenv("MESA_GLSL_CACHE_DISABLE", "true", 1);
    setenv("LP_NUM_THREADS", "0", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (getenv("DISPLAY") && canOpenVideo()) {
        state = 1;
        return true;
    }
    if (startXvfb(reason) && canOpenVideo()) {
        state = 1;
        return true;
    }
    if (reason.empty()) reason = "Xvfb started but SDL cannot open its display";
    why = reason;
    state = 0;
    return false;
}

}  // namespace gltest
