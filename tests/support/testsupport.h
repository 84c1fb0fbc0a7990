// Shared test helpers: a fresh headless backend and scratch directory for every test.
#pragma once

#include <functional>
#include <string>

#include "platform/headless/headless.h"

// The backend of the running test; replaced by a fresh one before each test.
headless& hl();

// Each test runs in its own empty working directory; this is its path.
std::string scratch_dir();

// Reads a whole file; "" when it is missing.
std::string slurp(const std::string& path);
void spit(const std::string& path, const std::string& content);

// Runs f, which must end the program through an error stop or leallitas.
// Returns the text of error.txt (with its CR LF line ends), or "<no stop>".
std::string expect_stop(const std::function<void()>& f);

// expect_stop with message.inf present (and gone again afterwards unless it was there before), so that an internal-error
// stop tells its own text instead of the short one every internal error shares.
std::string expect_named_stop(const std::function<void()>& f);
// What error.txt holds after expect_named_stop for an internal error with these texts.
std::string internal_stop(const char* text, const char* detail = nullptr, const char* detail2 = nullptr);

// Runs f, which should end the program; its exit code, or -1 if f returned.
int exit_code(const std::function<void()>& f);

// Pumps until the program ends (at most `pumps` calls); its exit code, or -1 if it went on.
int pump_until_exit(int pumps = 100);

// Registered by test files whose modules keep global state; run before each test.
void on_test_reset(void (*fn)());

// Saves of the file `name` failed at byte positions of their write (every one of the
// first and last 64, every 499th between; each save syncs, so all of a big file is slow),
// then at the flush and at the rename: for each, save runs and told(the error stop's
// error.txt, or "<no stop>") must say the user was told; the file must then still be
// `before`, with no temporary left beside it.
void at_write_faults(const char* name, std::size_t size, const std::string& before,
                          const std::function<void()>& save, const std::function<void(const std::string&)>& told);
