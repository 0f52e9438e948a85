// A print scheduler of the test's own: Debian's CUPS daemon on a free port of the loopback
// interface, with its configuration, spool and logs in a scratch folder, and raw queues
// that write each job into a file. The process's CUPS clients are pointed at it while it
// lives. Start tells why it could not run, for the test to skip with.
#pragma once

#include "tests/support/TestFiles.h"

#include <cups/cups.h>

#include <algorithm>
#include <arpa/inet.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace pcb::test {

class TPrivateCups {
public:
    TPrivateCups() = default;
    ~TPrivateCups() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
        }
        unsetenv("CUPS_SERVER");
        unsetenv("LPDEST");
        cupsSetServer(nullptr);
    }
    TPrivateCups(const TPrivateCups&) = delete;
    TPrivateCups& operator=(const TPrivateCups&) = delete;

    // False with the reason when no scheduler could be started.
    bool Start(std::string& why) {
        const std::string daemon = "/usr/sbin/cupsd";
        if (access(daemon.c_str(), X_OK) != 0) {
            why = "the CUPS daemon (package cups-daemon) is not installed";
            return false;
        }
        port_ = FreePort();
        if (port_ == 0) {
            why = "no free port on the loopback interface";
            return false;
        }
        chmod(dir_.Path().c_str(), 0755);
        for (const char* sub : {"spool", "spool/tmp", "cache", "state", "log", "out"}) {
            mkdir((dir_ / sub).c_str(), 0777);
            chmod((dir_ / sub).c_str(), 0777);
        }
        WriteFile(dir_ / "cupsd.conf", "Listen 127.0.0.1:" + std::to_string(port_) +
                                           "\nLogLevel info\nWebInterface No\nBrowsing Off\n"
                                           "<Location />\nOrder allow,deny\nAllow all\n"
                                           "</Location>\n<Location /admin>\nOrder allow,deny\n"
                                           "Allow all\n</Location>\n<Policy default>\n"
                                           "<Limit All>\nOrder allow,deny\nAllow all\n</Limit>\n"
                                           "</Policy>\nDefaultPolicy default\n");
        WriteFile(dir_ / "cups-files.conf",
                  "FileDevice Yes\nServerRoot " + dir_.Path() + "\nRequestRoot " +
                      (dir_ / "spool") + "\nTempDir " + (dir_ / "spool/tmp") + "\nCacheDir " +
                      (dir_ / "cache") + "\nStateDir " + (dir_ / "state") + "\nErrorLog " +
                      (dir_ / "log/error_log") + "\nAccessLog " + (dir_ / "log/access_log") +
                      "\nPageLog " + (dir_ / "log/page_log") + "\nPrintcap " + (dir_ / "printcap") +
                      "\nSystemGroup root\n");
        std::vector<std::string> args = {
            daemon, "-f", "-c", dir_ / "cupsd.conf", "-s", dir_ / "cups-files.conf"};
        pid_ = Spawn(args, false);
        if (pid_ <= 0) {
            why = "the CUPS daemon could not be started";
            return false;
        }
        // Ready once it accepts connections; a daemon that exits cannot run here.
        for (int i = 0; i < 400; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                why = "the CUPS daemon exited: " + ReadFile(dir_ / "log/error_log");
                return false;
            }
            if (Accepts()) {
                Server = "127.0.0.1:" + std::to_string(port_);
                setenv("CUPS_SERVER", Server.c_str(), 1);
                // The client library keeps the server it used first.
                cupsSetServer(Server.c_str());
                return true;
            }
            usleep(25000);
        }
        why = "the CUPS daemon did not listen";
        return false;
    }

    // A raw queue writing every job into its file, made the default; false when refused.
    bool AddRawQueue(const std::string& name, std::string& file) {
        file = dir_ / ("out/" + name);
        WriteFile(file, "");
        chmod(file.c_str(), 0666);
        setenv("LPDEST", name.c_str(), 1);
        return Run({"/usr/sbin/lpadmin", "-h", Server, "-p", name, "-E", "-v", "file://" + file}) &&
               Run({"/usr/sbin/lpadmin", "-h", Server, "-d", name});
    }
    bool Stop(const std::string& name) {
        return Run({"/usr/sbin/cupsdisable", "-h", Server, name});
    }
    struct TJob {
        int Id = 0;
        std::string Title;
        bool Completed = false;
    };
    // Every job of Queue, first first.
    std::vector<TJob> Jobs(const std::string& queue) const {
        cups_job_t* jobs = nullptr;
        const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
        std::vector<TJob> list;
        list.reserve(std::size_t(std::max(n, 0)));
        for (int i = 0; i < n; ++i)
            list.push_back({jobs[i].id, jobs[i].title ? jobs[i].title : "",
                            jobs[i].state == IPP_JSTATE_COMPLETED});
        cupsFreeJobs(n, jobs);
        std::sort(list.begin(), list.end(),
                  [](const TJob& a, const TJob& b) { return a.Id < b.Id; });
        return list;
    }
    // The document of job Id as the scheduler received and keeps it. Debian's daemon alone
    // has no backend to hand a file queue's jobs on, so this is what the queue was given.
    std::string Document(int id) const {
        char name[32];
        std::snprintf(name, sizeof name, "spool/d%05d-001", id);
        return ReadFile(dir_ / name);
    }
    bool Run(const std::vector<std::string>& args) {
        std::string out;
        return RunOutput(args, out);
    }
    bool RunOutput(const std::vector<std::string>& args, std::string& out) {
        const std::string log = dir_ / "command.out";
        const pid_t pid = Spawn(args, true);
        int status = -1;
        if (pid <= 0 || waitpid(pid, &status, 0) != pid) return false;
        out = ReadFile(log);
        LastOutput = out;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    std::string ErrorLog() const { return ReadFile(dir_ / "log/error_log"); }

    std::string Server;
    std::string LastOutput; // of the last command run

private:
    static int FreePort() {
        const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        int port = 0;
        if (s >= 0 && bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
            getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) == 0)
            port = ntohs(a.sin_port);
        if (s >= 0) close(s);
        return port;
    }
    bool Accepts() const {
        const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(uint16_t(port_));
        const bool ok = s >= 0 && connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        if (s >= 0) close(s);
        return ok;
    }
    // Without a shell; output to the scratch folder's command.out when Capture.
    pid_t Spawn(const std::vector<std::string>& args, bool capture) {
        std::vector<char*> argv;
        argv.reserve(args.size() + 1);
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string out = capture ? dir_ / "command.out" : dir_ / "log/daemon.out";
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        pid_t pid = -1;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    TempDir dir_;
    int port_ = 0;
    pid_t pid_ = -1;
};

} // namespace pcb::test
