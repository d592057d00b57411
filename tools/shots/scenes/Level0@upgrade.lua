-- The upgrade tab after a new player's sign-in, the rifleman selected.
while menu.State().scene ~= "Train" do test.frames(1) end
startup.CompleteTutorials()
startup.LoadToLevel1()
while not menu.State().mainPageActive do test.frames(1) end
test.frames(10)
army.OpenUpgrade()
test.frames(10)
