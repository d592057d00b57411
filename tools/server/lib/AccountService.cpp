/*
 * Runs sign-up, login, password changes and game bindings for accounts kept in three SQLite
 * tables. Handle unpacks the form post, checks the request's shape, takes the mutex and passes the
 * bare method name to Call, whose JSON reply it returns as text. Call checks the name and argument
 * count, then works through helpers that share one connection. A code made by NewCode has to be
 * spent through TakeCode before the account change it allows, and passwords are stored by
 * SetPassword and compared by CheckPassword. An exception thrown inside Call becomes a log line
 * and a "server error" reply.
 */
#include "tools/server/lib/AccountService.h"

#include <nettle/pbkdf2.h>

#include <chrono>
#include <memory>
#include <random>
#include <stdexcept>

#include "game/online/wire/Wire.h"
#include "tools/server/lib/SqlQuery.h"

namespace skserver {
namespace {

// The count is not stored beside the hashes, so changing it makes every password saved before fail
// to match.
constexpr unsigned kIterations = 20000;

// Writes two lower-case digits per byte, high half first: 0x0a gives 0 and 10, so "0a". The
// leading zero keeps the length at exactly 2n.
std::string Hex(const uint8_t* bytes, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// Keeps the low eight bits of one draw per byte, so the text is twice as long as the argument:
// RandomHex(12) gives 24 digits.
std::string RandomHex(size_t bytes) {
    static std::random_device device;
    std::vector<uint8_t> b(bytes);
    for (auto& x : b) x = static_cast<uint8_t>(device());
    return Hex(b.data(), b.size());
}

// The salt goes in as its hex text, not as the bytes it spells; storing and checking both rely on
// that. The 32-byte result becomes 64 digits.
std::string HashPassword(const std::string& password, const std::string& salt) {
    uint8_t out[32];
    pbkdf2_hmac_sha256(password.size(), reinterpret_cast<const uint8_t*>(password.data()), kIterations,
                       salt.size(), reinterpret_cast<const uint8_t*>(salt.data()), sizeof out, out);
    return Hex(out, sizeof out);
}

// Wall-clock seconds, comparable with the expiry times kept in the database across restarts.
int64_t NowSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

// Successes and refusals share this envelope; the client tells them apart by the method name. A
// nullptr for params is sent as JSON null.
Json Reply(const std::string& method, const Json& params) {
    return Json{{"jsonrpc", "2.0"}, {"method", method}, {"params", params}};
}

// Code "1": the client shows the message as it stands.
Json Refuse(const std::string& message) {
    return Reply("ProcessError", Json::array({"1", message}));
}

}  // namespace

AccountService::AccountService(const std::string& database, std::function<void(const std::string&)> log)
    : log_(std::move(log)) {
    if (!log_) log_ = [](const std::string&) {};
    if (sqlite3_open_v2(database.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK)
        throw std::runtime_error("account service: cannot open " + database);
    // Waits up to five seconds for a lock held by another connection to the same file instead of
    // failing at once.
    sqlite3_busy_timeout(db_, 5000);
    // The salt and hash may be NULL, which marks an account that has no password yet. Existing
    // tables are kept, so accounts outlast a restart.
    Exec(
        "CREATE TABLE IF NOT EXISTS phone_accounts (object_id TEXT PRIMARY KEY, username TEXT UNIQUE,"
        " phone TEXT, email TEXT, salt TEXT, hash TEXT)",
        {});
    // The key allows one user id per account and game; binding the same game again replaces it.
    Exec(
        "CREATE TABLE IF NOT EXISTS account_games (object_id TEXT NOT NULL, game TEXT NOT NULL, user_id TEXT "
        "NOT NULL,"
        " PRIMARY KEY (object_id, game))",
        {});
    // One pending code per phone and purpose, so a sign-up code and a reset code for the same
    // number can exist side by side.
    Exec(
        "CREATE TABLE IF NOT EXISTS sms_codes (phone TEXT NOT NULL, purpose TEXT NOT NULL, code TEXT NOT "
        "NULL,"
        " expires INTEGER NOT NULL, PRIMARY KEY (phone, purpose))",
        {});
}

AccountService::~AccountService() {
    sqlite3_close(db_);
}

// For statements whose rows are not needed; args fill the question marks in order. What it throws
// reaches the client through Handle as "server error", or leaves the constructor.
void AccountService::Exec(const std::string& sql, const std::vector<std::string>& args) {
    SqlQuery q = PrepareQuery(db_, sql, args);
    if (sqlite3_step(q.get()) == SQLITE_ERROR)
        throw std::runtime_error(std::string("account service: ") + sqlite3_errmsg(db_));
}

std::string AccountService::Handle(const std::string& formBody) {
    const auto fields = Wire::DecodeFormFields(formBody);
    std::string rpc;
    // If the field occurs more than once, the last one counts.
    if (fields)
        for (const auto& [name, value] : *fields)
            if (name == "RPCData") rpc = value;
    // With exceptions turned off, bad or empty text gives a discarded value, which is no object
    // and is refused by the next test.
    const Json request = Json::parse(rpc, nullptr, false);
    if (!request.is_object() || !request.contains("method") || !request["method"].is_string() ||
        !request.contains("params") || !request["params"].is_array())
        return Refuse("malformed request").dump();
    std::string method = request["method"].get<std::string>();
    if (!method.starts_with("UserLogic:")) return Refuse("no such operation").dump();
    // Call reads every parameter as a string and would throw on another type, so mixed types are
    // turned away here.
    for (const Json& p : request["params"])
        if (!p.is_string()) return Refuse("malformed request").dump();
    // Held for the whole call, so steps such as reading a code and then deleting it are not
    // interleaved with another request. Call takes no lock itself.
    std::lock_guard lock(mutex_);
    try {
        // The prefix "UserLogic:" is 10 characters long, so "UserLogic:Login" is passed on as
        // "Login".
        return Call(method.substr(10), request["params"]).dump();
    } catch (const std::exception& e) {
        log_(std::string("account service failed: ") + e.what());
        return Refuse("server error").dump();
    }
}

// A column name cannot be bound as a parameter, so it is joined into the SQL; callers pass fixed
// literals, while the value is bound. No match gives an empty string.
std::string AccountService::FindAccount(const char* column, const std::string& value) {
    SqlQuery q = PrepareQuery(
        db_, std::string("SELECT object_id FROM phone_accounts WHERE ") + column + " = ?", {value});
    return sqlite3_step(q.get()) == SQLITE_ROW ? ColumnText(q.get(), 0) : "";
}

// Leaves salt and hash NULL, so CheckPassword refuses the account until SetPassword has run; both
// callers do that next.
std::string AccountService::CreateAccount(const std::string& username, const std::string& phone,
                                          const std::string& email) {
    const std::string id = RandomHex(12);
    Exec("INSERT INTO phone_accounts (object_id, username, phone, email) VALUES (?, ?, ?, ?)",
         {id, username, phone, email});
    return id;
}

std::string AccountService::NewCode(const std::string& phone, const std::string& purpose) {
    static std::random_device device;
    // The remainder lies in 0 to 899999, so the code has six digits and no leading zero: a draw of
    // 900005 leaves 5 and gives 100005.
    const std::string code = std::to_string(100000 + device() % 900000);
    // Replaces the pending code for this phone and purpose, so only the newest works. The expiry
    // is bound as text, and the INTEGER column turns it back into a number.
    Exec("INSERT OR REPLACE INTO sms_codes VALUES (?, ?, ?, ?)",
         {phone, purpose, code, std::to_string(NowSeconds() + kCodeMinutes * 60)});
    // In place of the text message.
    log_("SMS code for " + phone + " (" + purpose + "): " + code);
    return code;
}

// A matching code is deleted as it is accepted and so works once. It still counts during its
// expiry second.
bool AccountService::TakeCode(const std::string& phone, const std::string& purpose, const std::string& code) {
    SqlQuery q = PrepareQuery(db_, "SELECT code, expires FROM sms_codes WHERE phone = ? AND purpose = ?",
                              {phone, purpose});
    if (sqlite3_step(q.get()) != SQLITE_ROW) return false;
    const bool ok = ColumnText(q.get(), 0) == code && sqlite3_column_int64(q.get(), 1) >= NowSeconds();
    // Ends the read before the same table is written.
    q.reset();
    if (ok) Exec("DELETE FROM sms_codes WHERE phone = ? AND purpose = ?", {phone, purpose});
    return ok;
}

// objectId is set before the hash is compared, so it may be filled even when the result is false;
// use it only on true. A NULL salt means no password was ever set.
bool AccountService::CheckPassword(const std::string& username, const std::string& password,
                                   std::string& objectId) {
    SqlQuery q =
        PrepareQuery(db_, "SELECT object_id, salt, hash FROM phone_accounts WHERE username = ?", {username});
    if (sqlite3_step(q.get()) != SQLITE_ROW || sqlite3_column_type(q.get(), 1) == SQLITE_NULL) return false;
    objectId = ColumnText(q.get(), 0);
    return HashPassword(password, ColumnText(q.get(), 1)) == ColumnText(q.get(), 2);
}

// A fresh salt each time gives equal passwords different hashes. Salt and hash change in one
// statement, so they cannot get out of step.
void AccountService::SetPassword(const std::string& objectId, const std::string& password) {
    const std::string salt = RandomHex(16);
    Exec("UPDATE phone_accounts SET salt = ?, hash = ? WHERE object_id = ?",
         {salt, HashPassword(password, salt), objectId});
}

Json AccountService::Account(const std::string& objectId, bool withToken) {
    Json account = {{"objectId", objectId}};
    {
        SqlQuery q = PrepareQuery(
            db_, "SELECT username, phone, email FROM phone_accounts WHERE object_id = ?", {objectId});
        if (sqlite3_step(q.get()) == SQLITE_ROW) {
            account["username"] = ColumnText(q.get(), 0);
            account["mobilePhoneNumber"] = ColumnText(q.get(), 1);
            account["email"] = ColumnText(q.get(), 2);
            // A number counts as verified when present, because only QuickSignUp stores one, and
            // it does so after the code was accepted.
            account["mobilePhoneVerified"] = ColumnText(q.get(), 1).empty() ? "False" : "True";
            account["emailVerified"] = "False";
        }
    }
    SqlQuery games =
        PrepareQuery(db_, "SELECT game, user_id FROM account_games WHERE object_id = ?", {objectId});
    // Each bound game becomes a field of its own on the account, with the game's name as key and
    // the user id as value.
    while (sqlite3_step(games.get()) == SQLITE_ROW)
        account[ColumnText(games.get(), 0)] = ColumnText(games.get(), 1);
    if (withToken) account["sessionToken"] = RandomHex(16);
    return account;
}

// Expects every parameter to be a string, which Handle has checked.
Json AccountService::Call(const std::string& method, const Json& params) {
    auto arg = [&](size_t i) { return i < params.size() ? params[i].get<std::string>() : std::string(); };
    // Both the list of known methods and their exact argument counts. A name added here also needs
    // a branch below, or it would run as ResetPasswordBySmsCode, which is the fall-through at the
    // end.
    const std::map<std::string, size_t> arity = {
        {"RequestSMSCodeForRegister", 2},
        {"RequestSMSCode", 2},
        {"QuickSignUp", 2},
        {"SignUp", 3},
        {"Login", 3},
        {"BindingUser", 4},
        {"ForgetPassword", 1},
        {"UpdatePassword", 3},
        {"RequestPasswordResetBySmsCode", 2},
        {"ResetPasswordBySmsCode", 2},
    };
    auto count = arity.find(method);
    if (count == arity.end()) return Refuse("no such operation");
    if (params.size() != count->second) return Refuse("bad arguments");
    // Both store the code under "signup", so QuickSignUp accepts either. RequestSMSCode skips the
    // test for a registered number, which lets the holder of an existing account get in by code.
    if (method == "RequestSMSCodeForRegister" || method == "RequestSMSCode") {
        if (method == "RequestSMSCodeForRegister" && !FindAccount("phone", arg(0)).empty())
            return Refuse("This number is registered already.");
        NewCode(arg(0), "signup");
        return Reply("RequestSMSCodeSuccess", nullptr);
    }
    if (method == "QuickSignUp") {
        if (!TakeCode(arg(0), "signup", arg(1))) return Refuse("Wrong or expired code.");
        std::string id = FindAccount("phone", arg(0));
        // A new account takes the phone number as its user name too.
        if (id.empty()) id = CreateAccount(arg(0), arg(0), "");
        // The account gets a password of the service's choosing, which the client replaces with
        // the player's (the code proves the number, so an existing account's is replaced too).
        const std::string chosen = RandomHex(8);
        SetPassword(id, chosen);
        Json account = Account(id, true);
        account["password"] = chosen;
        return Reply("SignUpSuccess", account);
    }
    if (method == "SignUp") {
        if (arg(0).empty() || arg(1).empty()) return Refuse("bad arguments");
        // Asked first so that the player gets a readable message; the column is UNIQUE as well.
        if (!FindAccount("username", arg(0)).empty()) return Refuse("This user name is taken.");
        const std::string id = CreateAccount(arg(0), "", arg(2));
        SetPassword(id, arg(1));
        return Reply("SignUpSuccess", Account(id, true));
    }
    if (method == "Login" || method == "BindingUser") {
        std::string id;
        // An unknown name and a wrong password get the same answer.
        if (!CheckPassword(arg(0), arg(1), id))
            return Reply("ProcessError", Json::array({"WrongUserNameOrPassword", ""}));
        if (method == "Login") return Reply("LoginSuccess", Account(id, true));
        if (arg(3).empty()) return Refuse("bad arguments");
        // Comes before Account is built, so the reply already lists the new binding.
        Exec("INSERT OR REPLACE INTO account_games VALUES (?, ?, ?)", {id, arg(2), arg(3)});
        return Reply("BindingUserSuccess", Account(id, true));
    }
    if (method == "ForgetPassword") {
        if (FindAccount("email", arg(0)).empty()) return Refuse("No account has this address.");
        log_("password reset mail for " + arg(0));
        return Reply("ForgetPasswordSuccess", nullptr);
    }
    if (method == "UpdatePassword") {
        // The client sends an object id, but CheckPassword looks up by user name, so the name is
        // fetched first. CheckPassword then hands the id back.
        SqlQuery q = PrepareQuery(db_, "SELECT username FROM phone_accounts WHERE object_id = ?", {arg(0)});
        std::string id;
        const std::string username = sqlite3_step(q.get()) == SQLITE_ROW ? ColumnText(q.get(), 0) : "";
        q.reset();
        if (username.empty() || !CheckPassword(username, arg(1), id))
            return Reply("ProcessError", Json::array({"WrongUserNameOrPassword", ""}));
        SetPassword(id, arg(2));
        return Reply("UpdatePasswordSuccess", nullptr);
    }
    if (method == "RequestPasswordResetBySmsCode") {
        if (FindAccount("phone", arg(0)).empty()) return Refuse("No account has this number.");
        NewCode(arg(0), "reset");
        return Reply("RequestPasswordResetBySmsCodeSuccess", nullptr);
    }
    // ResetPasswordBySmsCode: the code names its number.
    std::string phone;
    {
        // Finds the number without looking at the expiry; TakeCode checks that below.
        SqlQuery q =
            PrepareQuery(db_, "SELECT phone FROM sms_codes WHERE purpose = 'reset' AND code = ?", {arg(0)});
        if (sqlite3_step(q.get()) == SQLITE_ROW) phone = ColumnText(q.get(), 0);
        if (sqlite3_step(q.get()) == SQLITE_ROW) phone.clear();  // two numbers share it: ask again
    }
    // The new password is tested before TakeCode, so sending an empty one does not use up the
    // code.
    if (phone.empty() || arg(1).empty() || !TakeCode(phone, "reset", arg(0)))
        return Refuse("Wrong or expired code.");
    SetPassword(FindAccount("phone", phone), arg(1));
    return Reply("ResetPasswordBySmsCodeSuccess", nullptr);
}

}  // namespace skserver
