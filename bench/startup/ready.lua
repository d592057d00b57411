-- Ends the run on the first frame that has the main page up as the base page.
while not menu.State().mainPageActive do test.frames(1) end
test.quit()
