// Running a level maker's tool from a test as a shell would, with its output kept in log/.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/testsupport.h"

// Runs the tool (args begin with its name) with the working directory dir; its exit
// status; its standard output in log/out, its standard error in log/err.
inline int run_in(const std::filesystem::path& dir, const std::string& args) {
  std::filesystem::create_directories(scratch_dir() + "/log");
  std::string cmd = "cd '" + dir.string() + "' && " + MOFL_GAMEDIR + "/" + args + " >'" + scratch_dir() +
                    "/log/out' 2>'" + scratch_dir() + "/log/err'";
  int rc = std::system(cmd.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}
