// What a test changes of the process for its own time and puts back after:
// an environment variable, the working folder. Header-only.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

// An environment variable set for one test, put back afterwards.
class ScopedVariable {
  public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedVariable() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

// The working folder changed for one test, put back afterwards.
class ScopedWorkingDir {
  public:
    explicit ScopedWorkingDir(const std::string& dir) {
        char here[4096];
        if (getcwd(here, sizeof here)) old_ = here;
        if (chdir(dir.c_str()) != 0) ADD_FAILURE() << "cannot go to " << dir;
    }
    ~ScopedWorkingDir() {
        if (!old_.empty() && chdir(old_.c_str()) != 0)
            ADD_FAILURE() << "cannot go back to " << old_;
    }
    ScopedWorkingDir(const ScopedWorkingDir&) = delete;
    ScopedWorkingDir& operator=(const ScopedWorkingDir&) = delete;

  private:
    std::string old_;
};
