local co = coroutine.wrap(function(a) local b = coroutine.yield(Echo({a})) return Join("x", tostring(b)) end)
co(1); co(2)
for i = 1, 10 do pcall(coroutine.wrap(function() Fail("in coroutine") end)) end