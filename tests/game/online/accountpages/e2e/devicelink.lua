-- A profile moved from one device to another through the device-link pages, against the run's own
-- server: the old device shows its security code with the time left; a second device (another
-- device id for the guest sign-in) types the code and the confirmation word, and the replacement
-- switches the account, which reloads the sign-in scene.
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
-- Headless frames run faster than the server answers over loopback: network waits allow many.
local network = 30000
local waitFor = test.waitFor
local function state() return accounts.State() end
local function link() return accounts.State().deviceLink end
local function scene() return menu.State().scene end
local function toMenu()
  waitFor("the sign-in scene", function() return scene() == "Level1" end, network)
  waitFor("the main menu", function() return scene() == "Level2" end, 30000)
  test.frames(2)
end

-- Places on the pages (UI units from the screen's centre).
local oldDevice, newDevice, otherSystem = {-208, -4}, {208, -4}, {208, -4}
local codeField, linkButton = {0, 4}, {0, -140}
local confirmField, confirmButton = {0, -132}, {0, -248}

waitFor("the training battle", function() return scene() == "Train" end, 30000)
startup.CompleteTutorials()
startup.LoadToLevel1()
toMenu()
local old = state().userId

-- The old device.
accounts.Open("DeviceLinkPage", 0)
test.seconds(0.5)
test.check(link() and link().step == 1, "the page starts at the choice")
tap(oldDevice[1], oldDevice[2])
test.check(link().step == 2, "the old device asks for the other system")
tap(otherSystem[1], otherSystem[2])
waitFor("the security code", function() return link().step == 4 end, network)
test.frames(2)
local shown = link().code
test.check(shown:match("^%w%w%w%w %w%w%w%w %w%w%w%w$"), "the code in three groups: " .. shown)
test.check(link().left:match("^%d%d:%d%d$") and link().left > "09:00", "ten minutes left: " .. link().left)
test.seconds(2)
test.check(link().left < "10:00", "and counting down: " .. link().left)
local code = shown:gsub(" ", "")

-- The new device.
accounts.UseDevice("second-device")
startup.LoadToLevel1()
waitFor("the new player's training battle", function() return scene() == "Train" end, network)
startup.CompleteTutorials()
startup.LoadToLevel1()
toMenu()
local second = state().userId
test.check(second ~= "" and second ~= old, "another profile is signed in: " .. second)
accounts.Open("DeviceLinkPage", 0)
test.seconds(0.5)
tap(newDevice[1], newDevice[2])
test.check(link().step == 5, "the new device asks for the code")
type(codeField[1], codeField[2], code)
test.check(link().input == code, "the typed code: " .. link().input)
tap(linkButton[1], linkButton[2])
waitFor("the confirmation", function() return state().confirm ~= nil end, network)
test.seconds(0.5)
local word = accounts.Text("Confirm")
type(confirmField[1], confirmField[2], word:lower())
tap(confirmButton[1], confirmButton[2])
test.check(state().confirm ~= nil and scene() == "Level2", "a wrong word leaves the dialog up")
type(confirmField[1], confirmField[2], "") -- keeps the field
for _ = 1, #word do test.key("down", "Backspace") test.frames(1) test.key("up", "Backspace") test.frames(1) end
type(confirmField[1], confirmField[2], word)
test.check(state().confirm.input == word, "the word typed: " .. state().confirm.input)
test.check(RequestFront.Sent("ReplaceAccount") == 0, "nothing replaced before the word")
tap(confirmButton[1], confirmButton[2])
waitFor("the replacement's account switch", function() return scene() == "Level1" end, network)
test.check(RequestFront.Sent("ReplaceAccount") == 1, "the replacement was asked for once")
