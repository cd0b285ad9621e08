#pragma once
// The async runtime that serves commands: worker threads for the async
// bodies, and a separate pool for blocking work (listings, asset reads, the
// wait for the folder chooser).

#include <exception>
#include <functional>
#include <string>

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

namespace fernleaf {

// The description of a task that ended abnormally, as the failed call's message.
std::string describe_task_failure(std::exception_ptr failure);
void log_task_failure(std::exception_ptr failure) noexcept;

class Runtime {
 public:
  Runtime() : workers_(2), blocking_(4) {}
  ~Runtime() { stop(); }

  template <class Task>
  void spawn(Task&& task) { asio::post(workers_, contained(std::forward<Task>(task))); }

  template <class Task>
  void spawn_blocking(Task&& task) { asio::post(blocking_, contained(std::forward<Task>(task))); }

  void stop() {
    workers_.stop();
    blocking_.stop();
    workers_.join();
    blocking_.join();
  }

 private:
  // An exception that leaves a pool's task ends the process (asio terminates
  // the thread); the task's own code answers its caller, this only logs.
  template <class Task>
  static auto contained(Task&& task) {
    return [task = std::forward<Task>(task)]() mutable noexcept {
      try {
        task();
      } catch (...) {
        log_task_failure(std::current_exception());
      }
    };
  }

  asio::thread_pool workers_;
  asio::thread_pool blocking_;
};

}  // namespace fernleaf
