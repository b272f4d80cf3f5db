/* The least one completion of a file word must do: a readdir loop over a
   directory that counts the names fnmatch accepts. The time it prints is
   that of the loop alone (no process start), the mean of RUNS loops, so
   it compares with the time of one Tab in a running shell.
   Usage: dir_match DIRECTORY PATTERN RUNS -> "MATCHES MILLISECONDS" */
#include <dirent.h>
#include <fnmatch.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

static int matches(const char* directory, const char* pattern) {
  DIR* d = opendir(directory);
  if (d == NULL) return -1;
  int count = 0;
  struct dirent* entry;
  while ((entry = readdir(d)) != NULL)
    if (fnmatch(pattern, entry->d_name, 0) == 0) ++count;
  closedir(d);
  return count;
}

static double now(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: dir_match DIRECTORY PATTERN RUNS\n");
    return 2;
  }
  int runs = atoi(argv[3]);
  if (runs < 1) runs = 1;
  double start = now();
  int count = 0;
  for (int i = 0; i < runs; ++i) count = matches(argv[1], argv[2]);
  printf("%d %.3f\n", count, (now() - start) / runs);
  return count < 0;
}
