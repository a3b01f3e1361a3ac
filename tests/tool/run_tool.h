// Runs the zelparse command as a shell runs it: its arguments, a standard input from a file,
// and its standard output and error kept apart.
#ifndef ZELPARSE_RUN_TOOL_H
#define ZELPARSE_RUN_TOOL_H

#include <string>
#include <vector>

#include "support/temp_dir.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

struct Ran {
    int status;
    std::string out;
    std::string err;
};

// The command: beside the test program on Windows (every program of the build is in one
// folder), at the path the build gives elsewhere.
inline std::string ToolPath() {
#if defined(_WIN32)
    char path[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string self(path, length);
    return self.substr(0, self.find_last_of("\\/") + 1) + "zelparse.exe";
#else
    return ZELPARSE_TOOL_PATH;
#endif
}

#if !defined(_WIN32)
// Runs the command with its standard streams on the files at in, out (opened with outFlags)
// and err; its exit status, or -1 when it did not exit.
inline int RunToolOn(const std::vector<std::string>& args, const std::string& in, const std::string& out,
                     int outFlags, const std::string& err) {
    const std::string tool = ToolPath();
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(tool.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        int fds[3] = {open(in.c_str(), O_RDONLY), open(out.c_str(), outFlags, 0600),
                      open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)};
        for (int i = 0; i < 3; ++i) dup2(fds[i], i);
        execv(tool.c_str(), argv.data());
        _exit(127);
    }
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status)) return WEXITSTATUS(status);
    return -1;
}
#endif

// Runs the command with args, input as its standard input, in the folder dir holds.
inline Ran RunTool(const TempDir& dir, const std::vector<std::string>& args, const std::string& input = "") {
    const std::string in = dir.File("stdin.txt"), out = dir.File("stdout.txt"), err = dir.File("stderr.txt");
    WriteFile(in, input);
    Ran ran{-1, "", ""};
#if defined(_WIN32)
    std::string line = "\"" + ToolPath() + "\"";
    for (const std::string& arg : args) line += " \"" + arg + "\"";
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE files[3] = {
        CreateFileA(in.c_str(), GENERIC_READ, FILE_SHARE_READ, &inherit, OPEN_EXISTING, 0, nullptr),
        CreateFileA(out.c_str(), GENERIC_WRITE, 0, &inherit, CREATE_ALWAYS, 0, nullptr),
        CreateFileA(err.c_str(), GENERIC_WRITE, 0, &inherit, CREATE_ALWAYS, 0, nullptr),
    };
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = files[0];
    startup.hStdOutput = files[1];
    startup.hStdError = files[2];
    PROCESS_INFORMATION process{};
    if (CreateProcessA(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process)) {
        WaitForSingleObject(process.hProcess, INFINITE);
        DWORD code = 0;
        GetExitCodeProcess(process.hProcess, &code);
        ran.status = static_cast<int>(code);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    for (HANDLE file : files) CloseHandle(file);
#else
    ran.status = RunToolOn(args, in, out, O_WRONLY | O_CREAT | O_TRUNC, err);
#endif
    ran.out = ReadFile(out);
    ran.err = ReadFile(err);
    return ran;
}

#if !defined(_WIN32)
// Runs the command with input as its standard input and its standard output on the file or
// device at out (/dev/full: every write fails), and gives its status and standard error.
inline Ran RunToolStdoutTo(const TempDir& dir, const std::vector<std::string>& args, const std::string& out,
                           const std::string& input = "") {
    const std::string in = dir.File("stdin.txt"), err = dir.File("stderr.txt");
    WriteFile(in, input);
    Ran ran{-1, "", ""};
    ran.status = RunToolOn(args, in, out, O_WRONLY, err);
    ran.err = ReadFile(err);
    return ran;
}

// Runs the command with its standard error on a pipe or on a terminal (a pseudo-terminal's
// slave), and its standard output in a file; gives what came on standard error.
enum class StderrOn { Pipe, Terminal };

inline Ran RunToolStderrOn(const TempDir& dir, const std::vector<std::string>& args, StderrOn on) {
    Ran ran{-1, "", ""};
    int reader = -1, writer = -1;
    if (on == StderrOn::Pipe) {
        int ends[2];
        if (pipe(ends) != 0) return ran;
        reader = ends[0];
        writer = ends[1];
    } else {
        reader = posix_openpt(O_RDWR | O_NOCTTY);
        if (reader < 0 || grantpt(reader) != 0 || unlockpt(reader) != 0) return ran;
        writer = open(ptsname(reader), O_RDWR | O_NOCTTY);
        if (writer < 0) return ran;
    }
    const std::string tool = ToolPath(), out = dir.File("stdout.txt");
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(tool.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        dup2(open("/dev/null", O_RDONLY), 0);
        dup2(open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
        dup2(writer, 2);
        close(reader);
        execv(tool.c_str(), argv.data());
        _exit(127);
    }
    close(writer);
    char buffer[4096];
    for (;;) {
        ssize_t got = read(reader, buffer, sizeof buffer);
        if (got <= 0) break;  // the end of the pipe; EIO once the terminal's last writer is gone
        ran.err.append(buffer, static_cast<size_t>(got));
    }
    close(reader);
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
        ran.status = WEXITSTATUS(status);
    ran.out = ReadFile(out);
    return ran;
}
#endif

#endif
