# The two set-up commands: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: run test test-sanitize build deps configure bench clean

deps:
	@./scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

# Builds only what the demo runs, with a short progress.
run: deps
	@./scripts/run-demo.sh $(BUILD)

# Every suite, then the unit and server suites again under the sanitizers.
test: build
	@./scripts/test.sh $(BUILD)
	@$(MAKE) --no-print-directory test-sanitize

# The same suites built with AddressSanitizer and UndefinedBehaviorSanitizer.
# LeakSanitizer's tracer now and then crashes at a test's exit under load
# ("Tracer caught signal 11"), so a suite gets one more run before it fails.
SANITIZE_BUILD ?= build-sanitize
test-sanitize: deps
	@cmake -S . -B $(SANITIZE_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEST_SANITIZE=ON >/dev/null
	@cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	@./scripts/test.sh $(SANITIZE_BUILD) --repeat until-pass:2

bench: build
	@./scripts/bench.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
