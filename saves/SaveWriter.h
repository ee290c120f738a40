#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

// Writes files for the main thread, in the order they were handed over, on a
// thread of its own, so that a save never holds up a frame. Each write is the
// atomic one of FileUtils (a crash leaves the old file or the new one). Until
// start() it writes at once, on the caller's thread.
class SaveWriter {
  public:
    // Told the system's error of the write, 0 when the file is in place. In
    // the background it is handed to the main thread's queue, in order.
    using Done = std::function<void(int error)>;
    // Makes a file's contents on the writer's thread (a picture's encoding);
    // nullopt when they could not be made, and nothing is written then.
    using Maker = std::function<std::optional<std::string>()>;

    SaveWriter() = default;
    // Everything handed over is written before the writer goes.
    ~SaveWriter() { stop(); }
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    void start();
    // Writes what is waiting, ends the thread and writes at once again.
    void stop();
    bool isInBackground() const { return thread_.joinable(); }
    // A write of the same file that has not begun yet takes the new contents
    // in its place: only the last state of a file counts, and the order of
    // different files stays as handed over.
    void write(const std::string& fullPath, std::string contents, Done done);
    // A file whose contents are made on the writer's thread. A waiting write
    // of the same file is dropped and this one goes to the end of the line,
    // so it lands after everything handed over before it; the dropped one's
    // done still runs, after this write.
    void writeMade(const std::string& fullPath, Maker make, Done done);
    // Runs task on the writer's thread in its place in the line (reading the
    // folder at start-up), or at once when there is no thread.
    void perform(std::function<void()> task);
    // Waits until everything handed over so far is on disk (or failed).
    void finish();
    // Writes waiting or under way.
    std::size_t pending();

  private:
    struct Job {
        std::string path;
        std::string contents;
        Done done;
        Maker make;
        std::function<void()> task;
    };
    void append(Job job);
    void run();
    static int writeNow(Job& job);

    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<Job> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
};
