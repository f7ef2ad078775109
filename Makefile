# The two commands of the README:
#   make run   set up and start Vantory on the embedded database
#   make test  set up and pass all tests (SQLite and a throwaway PostgreSQL server)

BUILD ?= build
JOBS ?= $(shell nproc)
BIN := $(BUILD)/bin

.PHONY: all deps configure build run run-till test bench soak clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_ARGS)

configure: $(BUILD)/build.ninja

build: deps configure
	cmake --build $(BUILD) -j $(JOBS)

# A fresh machine gets System.ini and the embedded database on the first run; later runs
# bring the database up to the program's schema.
run: build
	$(BIN)/vantory-setup --program-dir $(BIN)
	$(BIN)/Vantory

# Tillrex on the same database and System.ini; the first run gives the workstation its rows.
run-till: build
	$(BIN)/vantory-setup --program-dir $(BIN) && $(BIN)/tillrex-setup --program-dir $(BIN) && $(BIN)/Tillrex

test: build
	scripts/with-test-postgres.sh ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Every benchmark runs on SQLite and on PostgreSQL, the latter on a throwaway server; then the
# PostgreSQL ones again through a shop's network of LAN_DELAY_US each way (".../postgres_lan").
# The till soak is a program of its own, run once.
LAN_DELAY_US ?= 500
bench: build
	@scripts/with-test-postgres.sh sh -c 'for b in $(BIN)/bench_*; do [ -x "$$b" ] && "$$b"; done; \
		export VANTORY_BENCH_LAN_DELAY_US=$(LAN_DELAY_US); \
		for b in $(BIN)/bench_*; do \
			[ -x "$$b" ] && [ "$${b##*/}" != bench_till_soak ] || continue; \
			"$$b" --benchmark_list_tests --benchmark_filter=/postgres_lan 2>/dev/null | grep -q . && \
				"$$b" --benchmark_filter=/postgres_lan; \
		done; true'

# The action-sequence checks of the money windows, long: SOAK_STEPS steps per page on both engines,
# SOAK_JOBS pages at once, on seed SOAK_SEED (scripts/soak.sh).
SOAK_STEPS ?= 100000
soak: build
	VANTORY_SEQUENCE_STEPS=$(SOAK_STEPS) scripts/with-test-postgres.sh scripts/soak.sh $(BUILD)

clean:
	rm -rf $(BUILD)
