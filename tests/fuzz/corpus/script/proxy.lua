local u = GetUnit()
u.hp = u.hp + 5
u:Heal(3)
local ok, e = pcall(function() u.name = "x" end)
local ok2, e2 = pcall(function() return u.nope end)
local ok3 = pcall(u.Heal, 5, 1)
return tostring(u) .. u.name .. u.hp