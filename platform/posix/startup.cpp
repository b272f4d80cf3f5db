// What the shell needs of its host before anything else runs.
#include <signal.h>
#include <stdlib.h>

#include <string>

#include "platform/host.h"

namespace host {

void initHost() {
  // Temporary files must never land in the root directory.
  if (getEnv("TEMP") == nullptr && getEnv("TMP") == nullptr) {
    const char* tmpdir = getEnv("TMPDIR");
    setenv("TEMP", tmpdir != nullptr ? tmpdir : "/tmp", 1);
  }
  // The stop key stops only the running child; the shell continues it.
  signal(SIGTSTP, SIG_IGN);
  signal(SIGTTOU, SIG_IGN);
  signal(SIGTTIN, SIG_IGN);
  // A file-size limit makes a write fail instead of killing the shell, so a
  // history save that runs into it can keep the old file and say so.
  signal(SIGXFSZ, SIG_IGN);
}

}  // namespace host
