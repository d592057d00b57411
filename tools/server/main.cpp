// skirmish-server: the game server on its own, for tests, the load bench and a shared machine.
#include <csignal>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "game/data/script/LuaScriptMgr.h"
#include "game/data/settings/GameConfig.h"
#include "tools/server/lib/GameServer.h"

namespace {

// Goes to standard output for --help, and to standard error after a bad command line.
const char* kUsage =
    "usage: skirmish-server --db FILE --tables DIR [options]\n"
    "  --host HOST        address to listen on (127.0.0.1)\n"
    "  --port N           port (0: a free one, printed at start)\n"
    "  --settings FILE    game settings: envelope key, encryption, result key\n"
    "  --faults FILE      fault script for tests\n"
    "  --update-list FILE update list sent at sign-in\n"
    "  --lua-debug FILE   diagnostic script sent at sign-in, signed with --script-key\n"
    "  --script-key FILE  the script-signing private key (64 hex digits)\n";

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened throws, which the
// option loop turns into exit code 2.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Cuts whitespace at the end only, such as the newline that closes a key file. The cast matters
// because isspace is undefined for negative char values.
std::string Trimmed(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    return s;
}

// The signal handlers write this and main polls it; volatile sig_atomic_t is a type that a handler
// may portably set.
volatile std::sig_atomic_t quit = 0;

}  // namespace

// Exit codes: 0 after a normal stop or --help, 2 for a bad command line or an unreadable option
// file, 1 when the server fails to be set up, start or run.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    skserver::ServerOptions options;
    std::string host = "127.0.0.1";
    int port = 0;
    std::string faults, luaDebug, scriptKey;
    try {
        for (size_t i = 0; i < args.size(); ++i) {
            // Takes the argument after the option and moves i onto it, so the loop's own step
            // passes over it. With "--port" at index 4, it returns args[5], leaves i at 5, and the
            // loop goes on at 6.
            auto value = [&]() -> std::string {
                if (i + 1 >= args.size()) throw std::invalid_argument(args[i] + " needs a value");
                return args[++i];
            };
            const std::string& a = args[i];
            if (a == "--db") {
                options.database = value();
            } else if (a == "--tables") {
                options.tables = value();
            } else if (a == "--host") {
                host = value();
            } else if (a == "--port") {
                // Text that is no number, or one too large for int, makes stoi throw, and the
                // handler below reports it.
                port = std::stoi(value());
            } else if (a == "--settings") {
                const GameConfig config = GameConfig::FromText(ReadFile(value()));
                options.cipher = {config.encrypt, config.privateKey};
                options.rules.resultSignKey = config.resultSignKey;
            } else if (a == "--faults") {
                faults = ReadFile(value());
            } else if (a == "--update-list") {
                options.rules.updateList = Json::parse(ReadFile(value()));
            } else if (a == "--lua-debug") {
                luaDebug = ReadFile(value());
            } else if (a == "--script-key") {
                scriptKey = Trimmed(ReadFile(value()));
            } else if (a == "--help") {
                std::cout << kUsage;
                return 0;
            } else {
                throw std::invalid_argument("unknown option " + a);
            }
        }
        if (options.database.empty() || options.tables.empty())
            throw std::invalid_argument("--db and --tables are needed");
        // Signing waits until the loop is over, so --lua-debug and --script-key may come in either
        // order. An empty script file counts as no script.
        if (!luaDebug.empty()) {
            if (scriptKey.empty()) throw std::invalid_argument("--lua-debug needs --script-key");
            options.rules.luaDebug = LuaScriptMgr::Sign(luaDebug, scriptKey);
        }
    } catch (const std::exception& e) {
        std::cerr << "skirmish-server: " << e.what() << "\n" << kUsage;
        return 2;
    }
    // Log lines go to standard error, which leaves standard output to the address printed below.
    options.log = [](const std::string& line) { std::cerr << "skirmish-server: " << line << std::endl; };
    try {
        skserver::GameServer server(options);
        // Installed before Start, so the faults are in place for the first request.
        if (!faults.empty()) server.faults() = skserver::FaultScript::Parse(faults);
        // The handlers only set the flag, since little else is allowed inside a signal handler.
        // Setting them before Start lets a signal that arrives during startup still end in the
        // orderly Stop below.
        std::signal(SIGINT, [](int) { quit = 1; });
        std::signal(SIGTERM, [](int) { quit = 1; });
        server.Start(host, port);
        // With port 0 the caller learns the chosen port from this line; endl flushes it, so a
        // program reading through a pipe sees it at once.
        std::cout << server.Url() << std::endl;
        while (!quit) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        server.Stop();
    } catch (const std::exception& e) {
        std::cerr << "skirmish-server: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
