sk_bench(script DEPS engine_script)
