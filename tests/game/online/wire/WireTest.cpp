/*
 * Pins the wire format byte for byte. A call becomes an item text, items go into an envelope with
 * user, device, time and id, and the envelope is sealed and travels as the RPCData field of a
 * form. A reply comes back through OpenReply, which unseals it and splits it into method and
 * params. Input that cannot be read has to give an empty optional or an error code.
 */
#include <gtest/gtest.h>

#include "game/online/wire/Wire.h"

namespace {

// Encryption is off by default, so Seal returns its text unchanged.
const Wire::Cipher kPlain{};
const Wire::Cipher kDes{true, "keykeykeyK"};  // only the first 8 characters count

// The time is in milliseconds and needs more than 32 bits, so a narrower integer on the way would
// change these bytes.
constexpr const char* kItem = R"({"method":"GetGold","params":[1700000000123]})";
// An item sits in the envelope as a string holding JSON, not as an object, hence the escaped
// quotes.
constexpr const char* kEnvelope =
    R"({"jsonrpc":"2.0","method":"GameLogic:HandleRequest",)"
    R"("params":[["{\"method\":\"GetGold\",\"params\":[1700000000123]}"],"u1","d1",1700000000456],"id":42})";
// DES-CBC of kEnvelope, key and IV "keykeyke", PKCS#7, made with another tool.
constexpr const char* kEnvelopeDes =
    "1CA019AE2AEE08CB576F66810B85EABE2C53A852DE31FA2E4C492B93B6E7C4614E8B6A882ADBB180DFBF70ADA43C70EB"
    "B3B5B91FFC03B28E826292E54DEA8541837226F3084142D91C5BB39172789F977840C096B72BB792299340561A0C027B"
    "CE15C373B2DE11B83BF8558118F9C9E91E09122E5CA03050669AB1F169586AFC303480FCDE08142232DA6E093C5A8F53"
    "4F2AAE2541611EB3";
constexpr const char* kDoNothingReply =
    R"({"jsonrpc":"2.0","method":"HandleResponse","params":[{"method":"DoNothing","params":null}]})";
// Begins with the same 48 hex digits as kEnvelopeDes: both plain texts share their first 27
// characters, which fill three blocks of 8, and CBC with the same key and IV encrypts equal
// beginnings alike.
constexpr const char* kDoNothingReplyDes =
    "1CA019AE2AEE08CB576F66810B85EABE2C53A852DE31FA2E13ADE91F668C85FEF6714AB84E910C44DE423A0E5C0C16DD"
    "1861E19B4FDF382F38A8C00E9F56F9A15C5849AEDF0E6C5BD5769A646310E175616E19D44F92F6809CC339C884ED492D";

Wire::Envelope GoldEnvelope() {
    return Wire::Envelope{{kItem}, "u1", "d1", 1700000000456, 42};
}

TEST(WireTest, ItemsAreMethodThenParamsWithTheTimeLast) {
    EXPECT_EQ(Wire::ItemText("GetGold", Json::array(), 1700000000123), kItem);
    EXPECT_EQ(Wire::ItemText("NewChangeAlias", Json::array({"Zoë \"Z\"", 1}), 5),
              R"({"method":"NewChangeAlias","params":["Zoë \"Z\"",1,5]})");
    // The time joins the outer list, not the nested one. Json::array is spelled out because a bare
    // {{"a", "b"}} would become an object.
    EXPECT_EQ(Wire::ItemText("GetFriendsLeaderboard", Json::array({Json::array({"a", "b"})}), 7),
              R"({"method":"GetFriendsLeaderboard","params":[["a","b"],7]})");

    auto item = Wire::ParseItem(kItem);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->method, "GetGold");
    EXPECT_EQ(item->params, Json::array({1700000000123}));
    // In turn: empty text, no object, a method that is no string, params missing, params that are
    // no list, and text cut short.
    for (const char* bad :
         {"", "[]", R"({"method":1,"params":[]})", R"({"method":"A"})", R"({"method":"A","params":{}})", "{"})
        EXPECT_FALSE(Wire::ParseItem(bad)) << bad;
}

TEST(WireTest, EnvelopeGoldenBytesPlainAndEncryptedAndBack) {
    EXPECT_EQ(Wire::EnvelopeText(GoldEnvelope()), kEnvelope);
    EXPECT_EQ(Wire::Seal(kEnvelope, kPlain), kEnvelope);
    EXPECT_EQ(Wire::Seal(kEnvelope, kDes), kEnvelopeDes);

    auto opened = Wire::Unseal(kEnvelopeDes, kDes);
    ASSERT_TRUE(opened);
    auto envelope = Wire::ParseEnvelope(*opened);
    ASSERT_TRUE(envelope);
    EXPECT_EQ(envelope->items, std::vector<std::string>{kItem});
    EXPECT_EQ(envelope->userId, "u1");
    EXPECT_EQ(envelope->deviceId, "d1");
    EXPECT_EQ(envelope->timeMs, 1700000000456);
    EXPECT_EQ(envelope->id, 42);

    // Not cipher text of this key, or not an envelope of a batch.
    EXPECT_FALSE(Wire::Unseal("not hex", kDes));
    // Decrypting with another key still yields bytes, so the refusal has to come from what they
    // look like, such as their padding.
    EXPECT_FALSE(Wire::Unseal(Wire::Seal(kEnvelope, Wire::Cipher{true, "otherkey"}), kDes));
    // In turn: another method, an item that is not a string, and a missing time.
    for (const char* bad :
         {R"({"jsonrpc":"2.0","method":"X","params":[[],"u","d",1]})",
          R"({"jsonrpc":"2.0","method":"GameLogic:HandleRequest","params":[[1],"u","d",1]})",
          R"({"jsonrpc":"2.0","method":"GameLogic:HandleRequest","params":[[],"u","d"]})"})
        EXPECT_FALSE(Wire::ParseEnvelope(bad)) << bad;
}

TEST(WireTest, EnvelopeIdsStayInRange) {
    for (int i = 0; i < 200; ++i) {
        // Ids run from 0 up to but not including kIdLimit; many draws make a slip at either end
        // more likely to show.
        const auto id = Wire::NewEnvelopeId();
        EXPECT_GE(id, 0);
        EXPECT_LT(id, Wire::kIdLimit);
    }
}

TEST(WireTest, ShortKeyIsNotUsableAndSealsNothing) {
    // One character short of the 8 a DES key takes. kPlain needs no key and so counts as usable.
    const Wire::Cipher shortKey{true, "1234567"};
    EXPECT_FALSE(shortKey.Usable());
    EXPECT_TRUE(kPlain.Usable());
    EXPECT_EQ(Wire::Seal(kEnvelope, shortKey), kEnvelope);
}

TEST(WireTest, FormGoldenBytesInFieldOrderAndBack) {
    // The value holds a space, an ampersand, a plus and an equals sign, each of which would break
    // or change the form if it were not escaped.
    const Wire::FormValues form{"1.0.0", "GooglePlay", "English", R"({"a":"b c&d=+"})"};
    const std::string body = Wire::FormBody(form);
    EXPECT_EQ(
        body,
        "version=1.0.0&platform=GooglePlay&language=English&RPCData=%7B%22a%22%3A%22b%20c%26d%3D%2B%22%7D");
    auto back = Wire::ParseForm(body);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->version, "1.0.0");
    EXPECT_EQ(back->platform, "GooglePlay");
    EXPECT_EQ(back->language, "English");
    EXPECT_EQ(back->rpcData, form.rpcData);

    // The reader accepts more than FormBody writes: a plus for a space, the fields in any order,
    // and unknown fields.
    EXPECT_EQ(Wire::ParseForm("RPCData=a+b&version=1&platform=p&language=l&extra=x")->rpcData, "a b");
    // In turn: no RPCData, an escape with one digit, and an escape that is not hex.
    for (const char* bad : {"version=1&platform=p&language=l", "version=%4&platform=p&language=l&RPCData=x",
                            "version=%zz&platform=p&language=l&RPCData=x"})
        EXPECT_FALSE(Wire::ParseForm(bad)) << bad;
}

TEST(WireTest, ReplyGoldenBytesAndOpening) {
    const Json list = Json::array({Wire::ReplyItem("DoNothing", nullptr)});
    EXPECT_EQ(Wire::HandleResponseText(list), kDoNothingReply);
    EXPECT_EQ(Wire::Seal(kDoNothingReply, kDes), kDoNothingReplyDes);
    EXPECT_EQ(Wire::ErrorItem("-32009", "old"),
              Json::parse(R"({"method":"ProcessError","params":["-32009","old"]})"));

    for (const auto& [body, cipher] :
         {std::pair{kDoNothingReply, kPlain}, std::pair{kDoNothingReplyDes, kDes}}) {
        const auto reply = Wire::OpenReply(body, cipher);
        EXPECT_EQ(reply.error, "");
        EXPECT_EQ(reply.method, "HandleResponse");
        EXPECT_EQ(reply.params, list);
    }

    // Code 1555 stands for a body that is not a JSON object, 1557 for an object that is no
    // JSON-RPC 2.0 reply. Params may be null, but the key has to be there.
    const std::pair<const char*, const char*> broken[] = {
        {"[1]", "1555"},
        {"garbage", "1555"},
        {"", "1555"},
        {R"({"jsonrpc":"1.0","method":"DoNothing","params":null})", "1557"},
        {R"({"method":"DoNothing","params":null})", "1557"},
        {R"({"jsonrpc":"2.0","params":null})", "1557"},
        {R"({"jsonrpc":"2.0","method":"DoNothing"})", "1557"},
    };
    for (const auto& [body, code] : broken) EXPECT_EQ(Wire::OpenReply(body, kPlain).error, code) << body;
    // Plain text where cipher text is expected cannot be read.
    EXPECT_EQ(Wire::OpenReply(kDoNothingReply, kDes).error, "1555");
}

}  // namespace
