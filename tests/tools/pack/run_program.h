// Runs a command line through the shell and collects its exit code and output.
#pragma once

#include <string>

struct ProgramResult {
    int exitCode = -1;
    std::string output;  // standard output and standard error
};

ProgramResult RunProgram(const std::string& commandLine);

// The argument quoted for the shell.
std::string Quoted(const std::string& argument);
