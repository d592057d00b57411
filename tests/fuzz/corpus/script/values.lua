local t = {1, 2, 3, x = 1}
local back = Echo({1, "two", {three = 3}, {}, setmetatable({}, {})})
Echo(t)
Join(string.rep("a", 100), "b")
Move({x = 1, y = 2, z = 3}, 2.5)
pcall(Move, {x = 1}, 2)
local cyc = {}; cyc[1] = cyc
pcall(Echo, cyc)
pcall(Fail, string.rep("why", 50))
pcall(Echo, {[1.5] = 1})
pcall(Echo, print)