# The two set-up commands are `make run` and `make test`; plain `make`
# leaves the four programs in build/bin/.
JOBS ?= $(shell nproc)

.PHONY: all run test clean
all:
	cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKTG_TESTS=OFF
	cmake --build build -j $(JOBS)

run: all
	./build/bin/katalogr

test:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKTG_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf build build-asan build-fuzz
