-- The equipment help course over the troop queue, its hand half-way from the first unit on offer to
-- the queue's free slot.
test.include("_deploy.lua").open("ToggleQueue")
local queue = "UI Root/Camera/Deploy_Page/Tabs/Queue_Page/"
hints.PlaceCourse("UI Root/Camera", queue .. "Total/ArmyGrid/1", queue .. "Out/ArmyOut/1")
test.frames(2)
hints.BeginHelpCourse()
test.seconds(1.2)
