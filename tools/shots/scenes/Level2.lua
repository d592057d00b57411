-- The main menu with its page up.
while not menu.State().mainPageActive do test.frames(1) end
test.frames(10)
