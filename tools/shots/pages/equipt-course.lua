-- The equipment help course over the troop queue, the hand half-way through its slide.
test.include("_deploy.lua").open("ToggleQueue")
hints.PlaceCourse("UI Root/Camera")
test.frames(2)
hints.BeginHelpCourse()
test.seconds(1.2)
