// Crash reports: a terminate handler and fatal-signal handlers. The signal path only calls
// functions that are safe inside a signal handler (open, write, backtrace_symbols_fd), with the
// report's folder prepared beforehand.
#include "platform/CrashWriter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <mutex>

namespace platform {

namespace {

constexpr std::array<int, 5> kSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kPathMax = 4096;

// Filled by install; read by the handlers without allocating.
char folderPath[kPathMax] = {};
char filePrefix[256] = {};
bool installed = false;
std::terminate_handler previousTerminate = nullptr;
struct sigaction previousActions[kSignals.size()];
volatile sig_atomic_t writing = 0;

// Appends text to a fixed buffer; never overflows.
void append(char* out, std::size_t size, const char* text) {
    std::size_t used = std::strlen(out);
    std::size_t i = 0;
    while (text[i] != '\0' && used + 1 < size)
        out[used++] = text[i++];
    out[used] = '\0';
}

void appendNumber(char* out, std::size_t size, unsigned long value) {
    char digits[24];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && n < 23);
    char text[24];
    for (int i = 0; i < n; ++i)
        text[i] = digits[n - 1 - i];
    text[n] = '\0';
    append(out, size, text);
}

void writeText(int fd, const char* text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        ssize_t done = ::write(fd, text, left);
        if (done <= 0) return;
        text += done;
        left -= static_cast<std::size_t>(done);
    }
}

// Opens a new report file; -1 when there is no folder or it cannot be written.
int openReport(char* path, std::size_t size) {
    if (folderPath[0] == '\0') return -1;
    const unsigned long seconds = static_cast<unsigned long>(::time(nullptr));
    for (int attempt = 0; attempt < 100; ++attempt) {
        path[0] = '\0';
        append(path, size, folderPath);
        append(path, size, filePrefix);
        appendNumber(path, size, seconds);
        append(path, size, "_");
        appendNumber(path, size, static_cast<unsigned long>(::getpid()));
        if (attempt > 0) {
            append(path, size, "_");
            appendNumber(path, size, static_cast<unsigned long>(attempt));
        }
        append(path, size, ".txt");
        int fd = ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) return fd;
        if (errno != EEXIST) return -1;
    }
    return -1;
}

// The whole report; safe to call from a signal handler.
bool writeReport(const char* message, char* path, std::size_t size) {
    int fd = openReport(path, size);
    if (fd < 0) return false;
    char line[128] = "Time: ";
    appendNumber(line, sizeof line, static_cast<unsigned long>(::time(nullptr)));
    append(line, sizeof line, " (seconds since 1970-01-01 UTC)\n");
    writeText(fd, line);
    writeText(fd, "Message: ");
    writeText(fd, message);
    writeText(fd, "\nBacktrace:\n");
    void* frames[64];
    int count = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, count, fd);
    ::close(fd);
    return true;
}

const char* signalName(int sig) {
    switch (sig) {
    case SIGSEGV:
        return "Fatal signal SIGSEGV (invalid memory access)";
    case SIGBUS:
        return "Fatal signal SIGBUS (bus error)";
    case SIGFPE:
        return "Fatal signal SIGFPE (arithmetic error)";
    case SIGILL:
        return "Fatal signal SIGILL (illegal instruction)";
    case SIGABRT:
        return "Fatal signal SIGABRT (aborted)";
    default:
        return "Fatal signal";
    }
}

void onSignal(int sig) {
    if (!writing) {
        writing = 1;
        char path[kPathMax];
        writeReport(signalName(sig), path, sizeof path);
    }
    // The default action ends the process with the signal, so the parent sees how it died.
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

void onTerminate() {
    std::string message = "Uncaught failure";
    if (auto current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            message = std::string("Uncaught failure: ") + e.what();
        } catch (...) {
        }
    }
    if (!writing) {
        writing = 1;
        char path[kPathMax];
        writeReport(message.c_str(), path, sizeof path);
    }
    // abort must not write a second report for the same death.
    ::signal(SIGABRT, SIG_DFL);
    std::abort();
}

} // namespace

void CrashWriter::install(const std::string& prefix, const std::string& folder) {
    folderPath[0] = '\0';
    append(folderPath, sizeof folderPath, folder.c_str());
    if (folderPath[0] != '\0' && folderPath[std::strlen(folderPath) - 1] != '/')
        append(folderPath, sizeof folderPath, "/");
    filePrefix[0] = '\0';
    append(filePrefix, sizeof filePrefix, prefix.c_str());
    writing = 0;
    // The folder is made now: a signal handler cannot make it.
    if (!folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
    }
    if (installed) return;
    installed = true;
    // The first backtrace loads the unwinder library, which allocates: done here, the handler's own
    // call only walks the stack.
    void* warmUp[1];
    ::backtrace(warmUp, 1);
    previousTerminate = std::set_terminate(onTerminate);
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        struct sigaction action {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigaction(kSignals[i], &action, &previousActions[i]);
    }
}

std::string CrashWriter::write(const std::string& message) {
    static std::mutex writeMutex;
    std::lock_guard lock(writeMutex);
    char path[kPathMax];
    if (!writeReport(message.c_str(), path, sizeof path)) return "";
    return path;
}

void CrashWriter::uninstall() {
    if (!installed) return;
    installed = false;
    std::set_terminate(previousTerminate);
    for (std::size_t i = 0; i < kSignals.size(); ++i)
        sigaction(kSignals[i], &previousActions[i], nullptr);
    folderPath[0] = '\0';
    filePrefix[0] = '\0';
}

} // namespace platform
