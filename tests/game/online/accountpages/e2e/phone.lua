-- From a clean start to the main menu, then a phone-number account through the pages, with taps and
-- typing where a player's would go: quick sign-up with the SMS code from the server's log (outside the
-- sign-in scene it binds the new account to this profile), then a sign-in with number and password,
-- which reloads the sign-in scene as the account's user and comes back to the main menu.
local function tap(x, y)
  local px, py = 640 + x * 2 / 3, 360 + y * 2 / 3
  test.pointer("down", 0, px, py)
  test.frames(1)
  test.pointer("up", 0, px, py)
  test.frames(2)
end
local function type(x, y, text)
  tap(x, y)
  test.text(text)
  test.frames(2)
end
-- Headless frames run faster than the service answers over loopback: network waits allow many.
local network = 30000
local waitFor = test.waitFor
local function accounts_() return accounts.State() end
local function scene() return menu.State().scene end

-- Places on the pages (UI units from the screen's centre).
local login = {user = {176, 148}, password = {176, 36}, signUp = {-184, -84}, right = {368, -268}}
local register = {number = {176, 124}, code = {16, 148}, password = {176, 36}, right = {184, -268}}
local dialogButton = {0, -220}
local phone, password = "13800138000", "secret-77"

waitFor("the training battle", function() return scene() == "Train" end, 30000)
startup.CompleteTutorials()
startup.LoadToLevel1()
waitFor("the main menu", function() return scene() == "Level2" end, 30000)
test.frames(2)
local profile = accounts_().userId
test.check(profile ~= "", "signed in as the device's profile")

accounts.Open("AccountLoginPage", 1)
test.seconds(0.5)
test.check(accounts_().login ~= nil, "the sign-in page is up")
tap(login.signUp[1], login.signUp[2])
test.seconds(0.5)
local s = accounts_()
test.check(s.login == nil and s.register ~= nil and s.register.step == 1, "quick sign-up at its first step")

type(register.number[1], register.number[2], phone)
test.check(accounts_().register.phoneNumber == phone, "the number typed into its field")
tap(register.right[1], register.right[2])
waitFor("the code step", function() local r = accounts_().register return r and r.step == 2 end, network)
waitFor("the mask to go once the code is sent", function() return not accounts_().mask end, 30)
test.check(accounts_().register.resendTime > 55, "the resend waits a minute")
local line = server.LogLine("SMS code for " .. phone)
local code = line:match(": (%w+)$")
test.check(code ~= nil and #code == 6, "the server's log has the six-character code: " .. line)

type(register.code[1], register.code[2], code)
type(register.password[1], register.password[2], password)
s = accounts_().register
test.check(s.smsCode == code and s.passwordLength == #password, "code and password typed into their fields")
tap(register.right[1], register.right[2])
waitFor("the binding's dialog", function() local d = accounts_().dialog return d and d.title ~= "" end, network)
waitFor("no mask left up", function() return not accounts_().mask end, 30)
local d = accounts_().dialog
test.check(d.message == accounts.Text("BindingSuccess") and d.buttons == 1, "the profile is bound: " .. d.message)
tap(dialogButton[1], dialogButton[2])
test.seconds(0.5)

accounts.Open("AccountLoginPage", 1)
test.seconds(0.5)
type(login.user[1], login.user[2], phone)
type(login.password[1], login.password[2], password)
s = accounts_().login
test.check(s.userName == phone and s.passwordLength == #password, "number and password typed: " .. s.userName)
tap(login.right[1], login.right[2])
waitFor("the sign-in scene again", function() return scene() == "Level1" end, network)
waitFor("the main menu again", function() return scene() == "Level2" end, 30000)
s = accounts_()
test.check(s.userId == profile, "signed in as the account's user, the profile bound to it: " .. s.userId)
test.check(s.signType == "OfficialAccount", "the sign-in type is kept: " .. s.signType)
