// Start-up threads and their hand-offs.
#include "shell/LoadProcesses.h"

#include <any>
#include <atomic>
#include <exception>
#include <thread>

#include "platform/Error.h"
#include "platform/MainThread.h"
#include "platform/Messages.h"

namespace {

// What a failed load process sends instead of its name, so the wait process stops waiting.
struct Failed {};

std::atomic<int> nextWaitId{0};

void postFailure(const std::string& message) {
    platform::MainThread::post([message] { throw platform::Error(message); });
}

std::string messageOf(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown failure on a start-up thread";
    }
}

} // namespace

std::string LoadProcesses::startWaitProcess(int count, std::function<void()> callback) {
    const std::string name = "wait" + std::to_string(nextWaitId++);
    std::thread([name, count, callback = std::move(callback)] {
        for (int i = 0; i < count; ++i) {
            std::any message = platform::Messages::receive(name);
            if (message.type() == typeid(Failed)) return;
        }
        // The worlds are display objects: they are built where the display list lives.
        platform::MainThread::post(callback);
    }).detach();
    return name;
}

void LoadProcesses::startLoadProcess(Step process, const std::string& name, const std::string& waitThread) {
    Done done = [name, waitThread] { platform::Messages::send(waitThread, name); };
    std::thread([process = std::move(process), done, waitThread] {
        try {
            process(done);
        } catch (...) {
            postFailure(messageOf(std::current_exception()));
            platform::Messages::send(waitThread, Failed{});
        }
    }).detach();
}
