for i = 1, 200 do setmetatable({}, {__gc = function() Echo({i}); error("in gc") end}) end
collectgarbage(); collectgarbage()
for i = 1, 1000 do GetUnit() end
collectgarbage("step")