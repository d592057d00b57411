local ok = pcall(function() while true do end end)
local parts = {}
for i = 1, 100 do parts[i] = string.rep("x", 1 << 20) end