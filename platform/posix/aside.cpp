// Work of the shell's own run aside (host::runAside): it runs on an
// execution context of its own (ucontext: the same thread, so the signal
// handlers and masks stay the shell's), and the shell switches to it and
// back only at known points: where it starts or goes on (fg), and where it
// is set aside (a write into its job's full pipe, a wait for a program,
// once the stop keys stopped the job).
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <ucontext.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "platform/posix/internal.h"
#include "platform/posix/program_run.h"

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>
#define ZYXSH_SWITCH_FIBERS 1
#endif

namespace host {
namespace detail {

// The standard handles 0 to 2 of one side, on private handles while the
// other side runs.
struct Handles {
  int saved[3] = {-1, -1, -1};
  void keep() {
    for (int handle = 0; handle < 3; ++handle) saved[handle] = fcntl(handle, F_DUPFD_CLOEXEC, 10);
  }
  void put() {
    for (int handle = 0; handle < 3; ++handle) {
      if (saved[handle] < 0) continue;
      dup2(saved[handle], handle);
      close(saved[handle]);
      saved[handle] = -1;
    }
  }
};

struct Aside {
  explicit Aside(AsideWork& w) : work(w) {}
  ~Aside();
  Aside(const Aside&) = delete;
  Aside& operator=(const Aside&) = delete;

  AsideWork& work;
  ucontext_t own {};
  ucontext_t caller {};
  void* mapping = nullptr;  // the stack and the unmapped page below it
  void* stack = nullptr;
  size_t stackSize = 0;
  bool ended = false;
  int result = 0;
  // The programs of the work's pipe, while they run.
  ProgramRun* job = nullptr;
  // The work's handles and signals while it is set aside; the shell's
  // handles while the work runs.
  Handles workHandles;
  Handles shellHandles;
  PassedSignals workSignals;
  // What the address sanitizer keeps of the shell's stack while the work
  // runs, and of the work's while it is set aside.
  void* workFakeStack = nullptr;
  const void* shellStack = nullptr;
  size_t shellStackSize = 0;
};

namespace {

// The work that runs now, null while the shell's own context runs.
Aside* current = nullptr;

}  // namespace

namespace {

// The stack of the last work that ended, kept for the next: every
// statement typed at the prompt may run aside, one after another.
struct SpareStack {
  void* mapping = nullptr;
  void* stack = nullptr;
  size_t size = 0;
};
SpareStack spare;

}  // namespace

// A work that ended leaves no frame on its stack: the next work may take
// it (makeStack).
Aside::~Aside() {
  if (mapping == nullptr) return;
#ifdef ZYXSH_SWITCH_FIBERS
  __lsan_unregister_root_region(stack, stackSize);
  // Memory mapped here later, or the next work on the stack, must not find
  // the work's frames poisoned.
  __asan_unpoison_memory_region(stack, stackSize);
#endif
  if (ended && spare.mapping == nullptr) {
    spare = SpareStack{mapping, stack, stackSize};
    return;
  }
  munmap(mapping, stackSize + static_cast<size_t>(sysconf(_SC_PAGESIZE)));
}

namespace {

// As much as the shell's own stack is commonly given; taken from the
// system only as it is used. One page below it stays unmapped, so that
// running off its end faults.
const size_t StackSize = 8u << 20;

// The leak checker looks for pointers on the stack too: what only the
// work set aside holds is not lost.
bool makeStack(Aside& aside) {
  if (spare.mapping != nullptr) {
    aside.mapping = spare.mapping;
    aside.stack = spare.stack;
    aside.stackSize = spare.size;
    spare = SpareStack();
#ifdef ZYXSH_SWITCH_FIBERS
    __lsan_register_root_region(aside.stack, aside.stackSize);
#endif
    return true;
  }
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  char* memory = static_cast<char*>(mmap(nullptr, StackSize + page, PROT_READ | PROT_WRITE,
                                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE | MAP_STACK, -1, 0));
  if (memory == MAP_FAILED) return false;
  mprotect(memory, page, PROT_NONE);
  aside.mapping = memory;
  aside.stack = memory + page;
  aside.stackSize = StackSize;
#ifdef ZYXSH_SWITCH_FIBERS
  __lsan_register_root_region(aside.stack, aside.stackSize);
#endif
  return true;
}

// The address sanitizer's own swapcontext writes a warning on the first
// switch, on the terminal; the switches here are announced to it instead
// (startSwitch, finishSwitch), so the C library's is called.
int switchContext(ucontext_t* from, const ucontext_t* to) {
#ifdef ZYXSH_SWITCH_FIBERS
  typedef int (*Swap)(ucontext_t*, const ucontext_t*);
  static Swap library = reinterpret_cast<Swap>(
      dlsym(dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD), "swapcontext"));
  if (library != nullptr) return library(from, to);
#endif
  return swapcontext(from, to);
}

void startSwitch(void** fakeStack, const void* bottom, size_t size) {
#ifdef ZYXSH_SWITCH_FIBERS
  __sanitizer_start_switch_fiber(fakeStack, bottom, size);
#else
  (void)fakeStack;
  (void)bottom;
  (void)size;
#endif
}

void finishSwitch(void* fakeStack, const void** bottom, size_t* size) {
#ifdef ZYXSH_SWITCH_FIBERS
  __sanitizer_finish_switch_fiber(fakeStack, bottom, size);
#else
  (void)fakeStack;
  (void)bottom;
  (void)size;
#endif
}

// From the work back to the shell; returns when the work goes on. An
// ended work's context is never entered again.
void switchToShell(Aside& aside) {
  startSwitch(aside.ended ? nullptr : &aside.workFakeStack, aside.shellStack, aside.shellStackSize);
  switchContext(&aside.own, &aside.caller);
  finishSwitch(aside.workFakeStack, &aside.shellStack, &aside.shellStackSize);
}

void workEntry() {
  Aside& aside = *current;
  finishSwitch(nullptr, &aside.shellStack, &aside.shellStackSize);
  aside.result = aside.work.run();
  aside.ended = true;
  switchToShell(aside);
}

// Runs the work until it ends (true) or is set aside (false). Around it
// the standard handles and the signals passed on are the work's; the
// shell's state is kept and put back (comingIn, goingOut).
bool switchToWork(Aside& aside) {
  aside.work.comingIn();
  std::fflush(stdout);
  std::fflush(stderr);
  aside.shellHandles.keep();
  aside.workHandles.put();
  PassedSignals shellSignals = takePassedSignals();
  putPassedSignals(aside.workSignals);
  Aside* outer = current;
  current = &aside;
  void* shellFakeStack = nullptr;
  startSwitch(&shellFakeStack, aside.stack, aside.stackSize);
  switchContext(&aside.caller, &aside.own);
  finishSwitch(shellFakeStack, nullptr, nullptr);
  current = outer;
  aside.workSignals = takePassedSignals();
  putPassedSignals(shellSignals);
  if (!aside.ended) aside.workHandles.keep();
  aside.shellHandles.put();
  aside.work.goingOut();
  return aside.ended;
}

// A write into the pipe of the work's job: true when PIPE_BUF bytes go in
// at once (or the write fails at once, the readers gone); false after the
// work was set aside and taken up again, or a tenth of a second of a full
// pipe, so that the job is looked at again.
bool roomInFeed(int handle) {
  ProgramRun* job = current->job;
  if (job != nullptr) {
    job->holdForAside();
    if (job->keysStopped()) {
      setAside();
      return false;
    }
  }
  struct pollfd look = {handle, POLLOUT, 0};
  int ready = poll(&look, 1, job != nullptr ? 100 : -1);
  return ready > 0 || (ready < 0 && errno != EINTR);
}

// All of it, or -1: the C library takes a short write for a failure.
ssize_t writeFeed(void* cookie, const char* bytes, size_t count) {
  const int handle = static_cast<int>(reinterpret_cast<intptr_t>(cookie));
  size_t done = 0;
  while (done < count) {
    if (current != nullptr && !roomInFeed(handle)) continue;
    size_t part = count - done;
    if (current != nullptr && part > PIPE_BUF) part = PIPE_BUF;
    ssize_t written = write(handle, bytes + done, part);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return -1;
    done += static_cast<size_t>(written);
  }
  return static_cast<ssize_t>(done);
}

int closeFeed(void* cookie) { return close(static_cast<int>(reinterpret_cast<intptr_t>(cookie))); }

}  // namespace

AsidePlace asidePlaceOf(ProgramRun* run, Grouping grouping) {
  AsidePlace place;
  if (current == nullptr || grouping == Grouping::Background) return place;
  if (current->job == nullptr) {
    if (grouping != Grouping::Shell) return place;
    current->job = run;
    place.role = AsideRole::Job;
    return place;
  }
  place.group = current->job->leader();
  if (place.group > 0) place.role = AsideRole::Joined;
  return place;
}

void asideJobEnded(const ProgramRun* run) {
  if (current != nullptr && current->job == run) current->job = nullptr;
}

void asideJobHoldsTerminal() {
  if (current != nullptr && current->job != nullptr) current->job->holdForAside();
}

bool setAside() {
  if (current == nullptr) return false;
  Aside& aside = *current;
  if (aside.job != nullptr) aside.job->stopForAside();
  switchToShell(aside);
  return true;
}

bool resumeAside(Aside& aside, int& result) {
  if (aside.job != nullptr) aside.job->continueForAside();
  bool ended = switchToWork(aside);
  result = aside.result;
  return ended;
}

void hangUpAside(Aside& aside) {
  if (aside.job != nullptr) aside.job->hangUp();
}

pid_t asideLeader(const Aside& aside) { return aside.job != nullptr ? aside.job->leader() : 0; }

void deleteAside(Aside* aside) { delete aside; }

void leaveAsideInCopy() { current = nullptr; }

}  // namespace detail

bool canRunAside() { return jobControl() && detail::current == nullptr && detail::ownGroupsAllowed(); }

// A work that has a job of its own would lose the terminal to the other.
bool canTakeUpAside() {
  return jobControl() && (detail::current == nullptr || detail::current->job == nullptr);
}

AsideHeld::AsideHeld() : held(detail::current) { detail::current = nullptr; }

AsideHeld::~AsideHeld() { detail::current = static_cast<detail::Aside*>(held); }

// Without the memory for a stack of its own the work runs as any other:
// nothing of it can be set aside.
int runAside(AsideWork& work, int& job) {
  job = 0;
  std::unique_ptr<detail::Aside> aside(new detail::Aside(work));
  if (!detail::makeStack(*aside) || getcontext(&aside->own) != 0) {
    work.comingIn();
    int result = work.run();
    work.goingOut();
    return result;
  }
  aside->own.uc_stack.ss_sp = aside->stack;
  aside->own.uc_stack.ss_size = aside->stackSize;
  aside->own.uc_link = nullptr;
  makecontext(&aside->own, detail::workEntry, 0);
  if (detail::switchToWork(*aside)) return aside->result;
  job = detail::adoptAside(aside.release());
  return StoppedStatus;
}

FILE* streamOnPipe(int writeHandle) {
  if (detail::current == nullptr) return streamOnHandle(writeHandle, "w");
  cookie_io_functions_t io {};
  io.write = detail::writeFeed;
  io.close = detail::closeFeed;
  return fopencookie(reinterpret_cast<void*>(static_cast<intptr_t>(writeHandle)), "w", io);
}

}  // namespace host
