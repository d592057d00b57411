-- The second run over the same user folder: the alias typed in the first run is the player's,
-- as the server has it after the sign-in, and the rename entry stays closed.
local waitFor = test.waitFor

waitFor("the main menu", function()
  local scene = menu.State().scene
  if scene == "Train" then
    startup.CompleteTutorials()
    startup.LoadToLevel1()
  end
  return scene == "Level2"
end, 2400)
test.seconds(2)
local s = settings.State()
test.check(s.alias == "Commander Ann", "the alias after the restart: " .. tostring(s.alias))
test.check(not s.aliasChangeable, "renamed once already")
test.check(menu.State().player.name == "Commander Ann", "the player panel shows it")
