#pragma once
#include <functional>
#include <mutex>
#include <string>

#include "game/core/base/Json.h"

struct sqlite3;

namespace skserver {

// The phone-number account service, on its own path of the server: one JSON-RPC "UserLogic:*"
// request in the form field "RPCData", one reply. SMS codes are written to the server's log in
// place of a text message; passwords are kept as salted PBKDF2-SHA256 hashes, never in clear, and
// neither they nor tokens reach the log.
class AccountService {
public:
    static constexpr const char* kPath = "/User/index.php";
    static constexpr int kCodeMinutes = 10;  // an SMS code's life

    // Its tables in the server's database file, over a connection of its own.
    AccountService(const std::string& database, std::function<void(const std::string&)> log);
    ~AccountService();
    AccountService(const AccountService&) = delete;
    AccountService& operator=(const AccountService&) = delete;

    // One form post's body; the reply body.
    std::string Handle(const std::string& formBody);
    // The reply to one request text.
    Json Call(const std::string& method, const Json& params);

private:
    Json Account(const std::string& objectId, bool withToken);
    std::string NewCode(const std::string& phone, const std::string& purpose);
    bool TakeCode(const std::string& phone, const std::string& purpose, const std::string& code);
    bool CheckPassword(const std::string& username, const std::string& password, std::string& objectId);
    void SetPassword(const std::string& objectId, const std::string& password);
    std::string CreateAccount(const std::string& username, const std::string& phone,
                              const std::string& email);
    std::string FindAccount(const char* column, const std::string& value);
    void Exec(const std::string& sql, const std::vector<std::string>& args);

    sqlite3* db_ = nullptr;
    std::mutex mutex_;
    std::function<void(const std::string&)> log_;
};

}  // namespace skserver
