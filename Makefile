# Two commands for a newcomer: `make run` opens the program, `make test` runs every test.
.PHONY: deps build run test test-default test-asan test-fuzz bench screenshot

deps:
	@scripts/install-deps

# The program and its decoder process only: the tests are built by `make test`.
build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default --target quelmaro quelmaro-decoder

run: build
	@scripts/run

test: deps
	@scripts/test

bench: deps
	@bench/run

screenshot: build
	@scripts/screenshot
