-- A run after the one that collected the bonus and bought a pack, on the same day and in the same
-- user folder: the server's records keep the bonus from being due again and the pack bought.
local s = menu.State()
while s.scene ~= "Level2" and s.scene ~= "Train" do
  test.frames(1)
  s = menu.State()
end
if s.scene == "Train" then
  startup.CompleteTutorials()
  startup.LoadToLevel1()
end
while not (s.scene == "Level2" and s.player ~= nil) do
  test.frames(1)
  s = menu.State()
end
test.seconds(1)
s = menu.State()
test.check(not s.dailyBonus, "no bonus at the next start the same day")
test.check(#s.packs == 1, "the bought pack has no button")
