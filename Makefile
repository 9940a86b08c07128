# Two commands for a newcomer: `make run` opens the program, `make test` runs every test.
.PHONY: deps build run test test-default test-asan test-fuzz bench screenshot

deps:
	@scripts/install-deps

build: deps
	@cmake --preset default >/dev/null
	@cmake --build --preset default

run: build
	@scripts/run

test: deps
	@scripts/test

bench: deps
	@bench/run

screenshot: build
	@scripts/screenshot
