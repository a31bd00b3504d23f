// The body of one classification kernel, included once by each kernel's
// source file inside its own namespace and instruction-set region. Before the
// include, the file defines kWidth (lanes of one vector), kGroup (vectors
// iterated together), laneBits(Mask), squareRoot for Vec and for FloatVec
// (the correctly rounded root of every lane) and LaneSet: the type that holds
// which lanes of a vector are still iterating. Where it is not Mask
// (AVX-512's mask registers), the file also defines keepBelow, blend,
// countLanes and laneBits for it.
//
// kGroup vectors are iterated together so that their dependent chains
// overlap; each kernel takes the number that runs fastest with its
// registers.
// Every lane does the scalar operations in the scalar order: separate
// multiply, add and subtract, no fused multiply-add. Escape is an ordered
// >= compare kept in a sticky mask, so a NaN norm never escapes, as in the
// scalar code. The step is the formulas' own (fractal/formula_step_body.h),
// included here so that it is compiled for this instruction set. With
// ck = ±0, the formulas whose row says so (dropsZeroComponent) leave the
// fourth component ±0 for every lane still iterating (or make the lane's
// norm NaN anyway), so its square adds and subtracts +0 exactly and can be
// dropped (kDrop 1). The same holds for the third component in the plane
// z = 0 of the height map when c's third component is ±0 too (kDrop 2): the
// iteration is then one of complex numbers. Once the first component is
// NaN, the dropped components could be NaN too, but only behind it: r² − i²
// is then NaN already and passes its own NaN on, as the subtraction does
// with two NaN operands.

using Vec = double __attribute__((vector_size(kWidth * 8)));
using Mask = long long __attribute__((vector_size(kWidth * 8)));
using FloatVec = float __attribute__((vector_size(kWidth * 8)));
using FloatMask = int __attribute__((vector_size(kWidth * 8)));

inline constexpr int kFloatLanes = kWidth * 2;

inline constexpr int kLanes = kWidth * kGroup;

// Left uninitialised by default: the groups are filled whole before use,
// and clearing them first costs the scan a string store per sample.
struct VecQuat {
    Vec r, i, j, k;
};

inline Vec splat(double value) {
    Vec v;
    for (int lane = 0; lane < kWidth; ++lane) v[lane] = value;
    return v;
}

inline Mask allLanes() { return Mask{} - 1; }

template <typename Lanes>
inline bool anyLane(Lanes m) {
    return laneBits(m) != 0;
}

inline LaneSet allLaneSet() { return static_cast<LaneSet>(~LaneSet{}); }

// The lanes of `lanes` where value >= bound does not hold (a NaN value
// stays).
inline Mask keepBelow(Mask lanes, Vec value, Vec bound) { return lanes & ~(value >= bound); }

inline Mask asMask(Vec v) { return __builtin_bit_cast(Mask, v); }
inline Vec asVec(Mask m) { return __builtin_bit_cast(Vec, m); }

inline Vec absolute(Vec v) {
    const Mask noSign = Mask{} + 0x7fffffffffffffffLL;
    return asVec(asMask(v) & noSign);
}

inline Vec select(Mask m, Vec yes, Vec no) { return asVec((asMask(yes) & m) | (asMask(no) & ~m)); }

// `yes` in the lanes of m, `no` elsewhere.
inline Vec blend(Mask m, Vec yes, Vec no) { return select(m, yes, no); }

// count + 1 in the lanes of m.
inline Mask countLanes(Mask count, Mask m) { return count - m; }

template <int kDrop>
inline Vec normSquared(const VecQuat& q) {
    Vec n = q.r * q.r + q.i * q.i;
    if constexpr (kDrop < 2) n = n + q.j * q.j;
    if constexpr (kDrop < 1) n = n + q.k * q.k;
    return n;
}

// 2·v as a product. The compiler would turn 2.0 * v into v + v, the same
// value, but the step has many more sums than products, and sums and
// products go to different execution units: as a product, the doubling
// evens them out. The constant is hidden from the optimiser for that.
inline Vec doubled(Vec v) {
    Vec two = splat(2.0);
#if defined(__x86_64__)
    asm("" : "+x"(two));
#endif
    return two * v;
}

// The lanes' operations as the formulas' step takes them, leaving out the
// kDrop last components, which are ±0 throughout. A step that multiplies two
// quaternions keeps every component: no row lets it drop one.
template <int kDrop>
struct LaneArithmetic {
    static VecQuat square(const VecQuat& q) {
        VecQuat s{};
        s.r = q.r * q.r - q.i * q.i;
        if constexpr (kDrop < 2) s.r = s.r - q.j * q.j;
        if constexpr (kDrop < 1) s.r = s.r - q.k * q.k;
        const Vec twiceR = doubled(q.r);
        s.i = twiceR * q.i;
        if constexpr (kDrop < 2) s.j = twiceR * q.j;
        if constexpr (kDrop < 1) s.k = twiceR * q.k;
        return s;
    }

    static VecQuat multiply(const VecQuat& a, const VecQuat& b) {
        return {a.r * b.r - a.i * b.i - a.j * b.j - a.k * b.k,
                a.r * b.i + a.i * b.r + a.j * b.k - a.k * b.j,
                a.r * b.j + a.j * b.r + a.k * b.i - a.i * b.k,
                a.r * b.k + a.k * b.r + a.i * b.j - a.j * b.i};
    }

    static VecQuat add(const VecQuat& a, const VecQuat& b) {
        VecQuat s{a.r + b.r, a.i + b.i, {}, {}};
        if constexpr (kDrop < 2) s.j = a.j + b.j;
        if constexpr (kDrop < 1) s.k = a.k + b.k;
        return s;
    }
};

#include "fractal/formula_step_body.h"

template <FormulaMap kMap, int kDrop>
inline VecQuat laneStep(const VecQuat& z, const VecQuat& c) {
    return formulaStep<kMap, LaneArithmetic<kDrop>>(z, c);
}

// The sphere test: inside unless the sample's squared norm is at least
// |c.r| + |c.i| + |c.j| + |c.k|.
template <typename Lanes>
inline Lanes sphereInside(const VecQuat& z, const VecQuat& c, Lanes all) {
    const Vec normSq = z.r * z.r + z.i * z.i + z.j * z.j + z.k * z.k;
    const Vec cAbsSum = absolute(c.r) + absolute(c.i) + absolute(c.j) + absolute(c.k);
    return keepBelow(all, normSq, cAbsSum);
}

// True every kIterationsPerCancelCheck steps once the flag is set: the
// group stops, and what it leaves means nothing.
inline bool cancelledAt(int n, const CancelFlag* cancel) {
    return n % kIterationsPerCancelCheck == 0 && cancelRequested(cancel);
}

// Iterates a group; inside[g] keeps the lanes that never escaped.
template <FormulaMap kMap, int kDrop>
[[gnu::always_inline]] inline void iterateGroup(VecQuat (&z)[kGroup], const VecQuat (&c)[kGroup],
                                                int maxIterations, const CancelFlag* cancel,
                                                LaneSet (&inside)[kGroup]) {
    const Vec bound = splat(kEscapeBound);
    for (int g = 0; g < kGroup; ++g) inside[g] = allLaneSet();
    for (int n = 0; n < maxIterations; ++n) {
        if (cancelledAt(n, cancel)) return;
        LaneSet any{};
        for (int g = 0; g < kGroup; ++g) {
            inside[g] = keepBelow(inside[g], normSquared<kDrop>(z[g]), bound);
            any |= inside[g];
        }
        if (!anyLane(any)) return;
        for (int g = 0; g < kGroup; ++g) z[g] = laneStep<kMap, kDrop>(z[g], c[g]);
    }
}

// As iterateGroup, but escaped lanes keep the iterate they escaped with and
// every lane counts its steps: what the height map needs.
template <FormulaMap kMap, int kDrop>
inline void iterateGroupCounting(VecQuat (&z)[kGroup], const VecQuat (&c)[kGroup],
                                 int maxIterations, const CancelFlag* cancel,
                                 Mask (&count)[kGroup]) {
    const Vec bound = splat(kEscapeBound);
    LaneSet active[kGroup];
    for (int g = 0; g < kGroup; ++g) active[g] = allLaneSet(), count[g] = Mask{};
    for (int n = 0; n < maxIterations; ++n) {
        if (cancelledAt(n, cancel)) return;
        LaneSet any{};
        for (int g = 0; g < kGroup; ++g) {
            active[g] = keepBelow(active[g], normSquared<kDrop>(z[g]), bound);
            any |= active[g];
        }
        if (!anyLane(any)) return;
        for (int g = 0; g < kGroup; ++g) {
            const VecQuat next = laneStep<kMap, kDrop>(z[g], c[g]);
            z[g].r = blend(active[g], next.r, z[g].r);
            z[g].i = blend(active[g], next.i, z[g].i);
            // Dropped components keep their start, unread.
            if constexpr (kDrop < 2) z[g].j = blend(active[g], next.j, z[g].j);
            if constexpr (kDrop < 1) z[g].k = blend(active[g], next.k, z[g].k);
            count[g] = countLanes(count[g], active[g]);
        }
    }
}

inline VecQuat juliaConstant(const IterationSetup& setup) {
    return {splat(setup.cr), splat(setup.ci), splat(setup.cj), splat(setup.ck)};
}

template <FormulaMap kMap, int kDrop>
[[gnu::always_inline]] inline void classifyInside(const IterationSetup& setup, VecQuat (&z)[kGroup],
                                                  LaneSet (&inside)[kGroup]) {
    VecQuat c[kGroup];
    for (int g = 0; g < kGroup; ++g) c[g] = setup.juliaMode ? juliaConstant(setup) : z[g];
    if constexpr (!iterates(formulaWithMap(kMap))) {
        for (int g = 0; g < kGroup; ++g) inside[g] = sphereInside(z[g], c[g], allLaneSet());
    } else {
        iterateGroup<kMap, kDrop>(z, c, setup.maxIterations, setup.cancel, inside);
    }
}

// ---- Boundary scan ------------------------------------------------------------

inline double sampleCoordinate(const SliceLines& slice, std::int64_t k) {
    return static_cast<double>(k - slice.half) * slice.step;
}

inline void storePoint(const SliceLines& slice, float fixed, float moving, LineResult& line) {
    line.points.push_back(slice.alongZ ? Point3f{slice.curX, fixed, moving}
                                       : Point3f{slice.curX, moving, fixed});
}

// The neighbour rule on the masks: a line entering the set stores the next
// sample's position, a line leaving it the position of the sample after its
// last inside one, which is this sample's.
inline void storeChanges(const SliceLines& slice, std::int64_t k, std::uint32_t changed,
                         std::uint32_t insideNow, const float* fixed, std::int64_t count,
                         LineResult* out) {
    for (; changed != 0; changed &= changed - 1) {
        const int lane = __builtin_ctz(changed);
        if (lane >= count) break;
        LineResult& line = out[lane];
        if (insideNow >> lane & 1u) {
            storePoint(slice, fixed[lane], static_cast<float>(sampleCoordinate(slice, k + 2)),
                       line);
        } else {
            storePoint(slice, fixed[lane], static_cast<float>(sampleCoordinate(slice, k)), line);
            line.lastInside = k - 2;
        }
    }
}

template <FormulaMap kMap, int kDrop>
void scanGroup(const SliceLines& slice, const float* fixed, std::int64_t count, LineResult* out) {
    Vec fixedLanes[kGroup];
    for (int lane = 0; lane < kLanes; ++lane)
        fixedLanes[lane / kWidth][lane % kWidth] = fixed[lane < count ? lane : count - 1];
    const Vec x = splat(slice.curX);
    const Vec ck = splat(slice.iteration.ck);
    std::uint32_t previous = 0;
    std::int64_t k = slice.firstSample;
    for (; k <= slice.lastSample; k += 2) {
        const Vec along = splat(sampleCoordinate(slice, k));
        VecQuat z[kGroup];
        for (int g = 0; g < kGroup; ++g)
            z[g] = slice.alongZ ? VecQuat{x, fixedLanes[g], along, ck}
                                : VecQuat{x, along, fixedLanes[g], ck};
        LaneSet inside[kGroup];
        classifyInside<kMap, kDrop>(slice.iteration, z, inside);
        std::uint32_t now = 0;
        for (int g = 0; g < kGroup; ++g) now |= laneBits(inside[g]) << (g * kWidth);
        if (now != previous) storeChanges(slice, k, now ^ previous, now, fixed, count, out);
        previous = now;
    }
    for (int lane = 0; lane < count; ++lane)
        if (previous >> lane & 1u) out[lane].lastInside = k - 2;
}

template <FormulaMap kMap, int kDrop>
void scanLinesOf(const SliceLines& slice, std::int64_t first, std::int64_t count, LineResult* out) {
    for (std::int64_t done = 0; done < count; done += kLanes) {
        const std::int64_t n = count - done < kLanes ? count - done : kLanes;
        scanGroup<kMap, kDrop>(slice, slice.fixed + first + done, n, out + done);
    }
}

template <FormulaMap kMap>
using MapConstant = std::integral_constant<FormulaMap, kMap>;
template <int kDrop>
using DropConstant = std::integral_constant<int, kDrop>;

// How many of the last components the lanes may leave out, up to kMostDrop:
// the fourth with ck = ±0, and the third too in the plane z = 0 (kMostDrop
// 2) where c's third component is ±0 (always so without Julia mode).
template <int kMostDrop>
inline int droppableComponents(const IterationSetup& setup) {
    if (setup.ck != 0) return 0;
    if (kMostDrop >= 2 && (!setup.juliaMode || setup.cj == 0)) return 2;
    return 1;
}

// run(MapConstant, DropConstant) compiled for the setup's formula and the
// most components its row lets the lanes drop (up to kMostDrop); unknown()
// for a number without a formula.
template <int kMostDrop, typename Run, typename Unknown>
inline void withFormulaLanes(const IterationSetup& setup, Run&& run, Unknown&& unknown) {
    withFormula(
        setup.formula,
        [&]<std::size_t kRow>(FormulaIndex<kRow>) {
            constexpr Formula kFormula = kFormulas[kRow];
            constexpr MapConstant<kFormula.map> map;
            if constexpr (kFormula.dropsZeroComponent) {
                const int drop = droppableComponents<kMostDrop>(setup);
                if constexpr (kMostDrop >= 2)
                    if (drop == 2) return run(map, DropConstant<2>{});
                if (drop == 1) return run(map, DropConstant<1>{});
            }
            return run(map, DropConstant<0>{});
        },
        unknown);
}

// A number without a formula iterates nothing: no sample is inside, and no
// line stores a point.
void scanLines(const SliceLines& slice, std::int64_t first, std::int64_t count, LineResult* out) {
    withFormulaLanes<1>(
        slice.iteration,
        [&]<FormulaMap kMap, int kDrop>(MapConstant<kMap>, DropConstant<kDrop>) {
            scanLinesOf<kMap, kDrop>(slice, first, count, out);
        },
        [] {});
}

// ---- Points anywhere ------------------------------------------------------------

template <FormulaMap kMap, int kDrop>
void classifyPointsOf(const IterationSetup& setup, const double* x, const double* y,
                      const double* z, std::int64_t count, std::uint8_t* inside) {
    const Vec ck = splat(setup.ck);
    for (std::int64_t done = 0; done < count; done += kLanes) {
        const std::int64_t n = count - done < kLanes ? count - done : kLanes;
        // A whole group is read straight from the arrays; in the last one,
        // lanes past the end repeat the last point. (Gathered lane by lane,
        // every group waited on its own narrow stores.)
        double lanes[3][kLanes];
        const double* from[3] = {x + done, y + done, z + done};
        if (n < kLanes) {
            for (int lane = 0; lane < kLanes; ++lane) {
                const std::int64_t at = done + (lane < n ? lane : n - 1);
                lanes[0][lane] = x[at];
                lanes[1][lane] = y[at];
                lanes[2][lane] = z[at];
            }
            from[0] = lanes[0], from[1] = lanes[1], from[2] = lanes[2];
        }
        VecQuat q[kGroup];
        for (int g = 0; g < kGroup; ++g) {
            q[g].k = ck;
            __builtin_memcpy(&q[g].r, from[0] + g * kWidth, sizeof(Vec));
            __builtin_memcpy(&q[g].i, from[1] + g * kWidth, sizeof(Vec));
            __builtin_memcpy(&q[g].j, from[2] + g * kWidth, sizeof(Vec));
        }
        LaneSet in[kGroup];
        classifyInside<kMap, kDrop>(setup, q, in);
        std::uint32_t bits = 0;
        for (int g = 0; g < kGroup; ++g) bits |= laneBits(in[g]) << (g * kWidth);
        for (std::int64_t m = 0; m < n; ++m) inside[done + m] = bits >> m & 1u;
    }
}

void classifyPoints(const IterationSetup& setup, const double* x, const double* y, const double* z,
                    std::int64_t count, std::uint8_t* inside) {
    withFormulaLanes<1>(
        setup,
        [&]<FormulaMap kMap, int kDrop>(MapConstant<kMap>, DropConstant<kDrop>) {
            classifyPointsOf<kMap, kDrop>(setup, x, y, z, count, inside);
        },
        [&] {
            for (std::int64_t n = 0; n < count; ++n) inside[n] = 0;
        });
}

// ---- Height-map nodes -----------------------------------------------------------

// The nodes (x, ys[n], 0, ck) of one group; lanes past the end repeat the
// last node.
inline void loadNodeGroup(const IterationSetup& setup, double x, const double* ys,
                          std::int64_t count, VecQuat (&z)[kGroup]) {
    for (int g = 0; g < kGroup; ++g) {
        z[g] = {splat(x), splat(0.0), splat(0.0), splat(setup.ck)};
        for (int lane = 0; lane < kWidth; ++lane) {
            const int n = g * kWidth + lane;
            z[g].i[lane] = ys[n < count ? n : count - 1];
        }
    }
}

// Each node's count and last iterate, with F = sqrt(zr² + 2·zi² + 2) of the
// smoothed escape count as the height map forms it.
inline void storeNodeGroup(const VecQuat (&z)[kGroup], const Mask (&iterations)[kGroup],
                           std::int64_t count, NodeResult* out) {
    Vec root[kGroup];
    for (int g = 0; g < kGroup; ++g)
        root[g] = squareRoot(z[g].r * z[g].r + doubled(z[g].i) * z[g].i + splat(2.0));
    for (std::int64_t n = 0; n < count; ++n) {
        const int g = static_cast<int>(n / kWidth);
        const int lane = static_cast<int>(n % kWidth);
        out[n] = {static_cast<int>(iterations[g][lane]), z[g].r[lane], z[g].i[lane], root[g][lane]};
    }
}

template <FormulaMap kMap, int kDrop>
void classifyNodeGroup(const IterationSetup& setup, double x, const double* ys, std::int64_t count,
                       NodeResult* out) {
    VecQuat z[kGroup];
    loadNodeGroup(setup, x, ys, count, z);
    Mask iterations[kGroup];
    if constexpr (!iterates(formulaWithMap(kMap))) {
        VecQuat c[kGroup];
        for (int g = 0; g < kGroup; ++g) c[g] = setup.juliaMode ? juliaConstant(setup) : z[g];
        const Mask limit = Mask{} + setup.maxIterations;
        for (int g = 0; g < kGroup; ++g)
            iterations[g] = sphereInside(z[g], c[g], allLanes()) & limit;
    } else {
        VecQuat c[kGroup];
        for (int g = 0; g < kGroup; ++g) c[g] = setup.juliaMode ? juliaConstant(setup) : z[g];
        iterateGroupCounting<kMap, kDrop>(z, c, setup.maxIterations, setup.cancel, iterations);
    }
    storeNodeGroup(z, iterations, count, out);
}

template <FormulaMap kMap, int kDrop>
void classifyNodesOf(const IterationSetup& setup, double x, const double* ys, std::int64_t count,
                     NodeResult* out) {
    for (std::int64_t done = 0; done < count; done += kLanes) {
        const std::int64_t n = count - done < kLanes ? count - done : kLanes;
        classifyNodeGroup<kMap, kDrop>(setup, x, ys + done, n, out + done);
    }
}

// A number without a formula iterates nothing: every node counts 0 and
// keeps its starting point.
void unsteppedNodes(const IterationSetup& setup, double x, const double* ys, std::int64_t count,
                    NodeResult* out) {
    for (std::int64_t done = 0; done < count; done += kLanes) {
        const std::int64_t n = count - done < kLanes ? count - done : kLanes;
        VecQuat z[kGroup];
        loadNodeGroup(setup, x, ys + done, n, z);
        const Mask none[kGroup]{};
        storeNodeGroup(z, none, n, out + done);
    }
}

void classifyNodes(const IterationSetup& setup, double x, const double* ys, std::int64_t count,
                   NodeResult* out) {
    withFormulaLanes<2>(
        setup,
        [&]<FormulaMap kMap, int kDrop>(MapConstant<kMap>, DropConstant<kDrop>) {
            classifyNodesOf<kMap, kDrop>(setup, x, ys, count, out);
        },
        [&] { unsteppedNodes(setup, x, ys, count, out); });
}

// ---- Height-map normals -------------------------------------------------------

inline FloatVec loadFloats(const float* from) {
    FloatVec v;
    __builtin_memcpy(&v, from, sizeof v);
    return v;
}

inline void storeFloats(float* to, FloatVec v) { __builtin_memcpy(to, &v, sizeof v); }

struct FloatPoints {
    FloatVec x, y, z;
};

inline FloatPoints loadPoints(const float* x, const float* y, const float* z, std::int64_t j) {
    return {loadFloats(x + j), loadFloats(y + j), loadFloats(z + j)};
}

inline FloatPoints difference(const FloatPoints& p, const FloatPoints& q) {
    return {p.x - q.x, p.y - q.y, p.z - q.z};
}

inline bool anyNaN(const FloatPoints& p) {
    FloatMask nan = (p.x != p.x) | (p.y != p.y) | (p.z != p.z);
    for (int lane = 0; lane < kFloatLanes; ++lane)
        if (nan[lane] != 0) return true;
    return false;
}

// triangleNormal's operations on every lane: the cross product of the two
// edges, divided by its length (a length of 0 or NaN counts as 1).
inline FloatPoints unitNormal(const FloatPoints& a, const FloatPoints& b) {
    FloatPoints n{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    FloatVec length = squareRoot(n.x * n.x + n.y * n.y + n.z * n.z);
    const FloatMask useOne = (length == 0.0f) | (length != length);
    const FloatVec one = FloatVec{} + 1.0f;
    length = __builtin_bit_cast(FloatVec, (__builtin_bit_cast(FloatMask, one) & useOne) |
                                              (__builtin_bit_cast(FloatMask, length) & ~useOne));
    return {n.x / length, n.y / length, n.z / length};
}

std::int64_t rowNormals(const NormalRows& rows, std::int64_t last, bool negate) {
    std::int64_t j = 1;
    for (; j + kFloatLanes - 1 <= last; j += kFloatLanes) {
        const FloatPoints p1 = loadPoints(rows.aboveX, rows.aboveY, rows.aboveZ, j - 1);
        const FloatPoints p2 = loadPoints(rows.aboveX, rows.aboveY, rows.aboveZ, j);
        const FloatPoints p3 = loadPoints(rows.x, rows.y, rows.z, j);
        const FloatPoints a = difference(p1, p2);
        const FloatPoints b = difference(p2, p3);
        if (anyNaN(a) || anyNaN(b)) break;
        FloatPoints n = unitNormal(a, b);
        if (negate) n = {-n.x, -n.y, -n.z};
        storeFloats(rows.nx + j, n.x);
        storeFloats(rows.ny + j, n.y);
        storeFloats(rows.nz + j, n.z);
    }
    return j - 1;
}

inline constexpr ClassifyKernel kKernel{kKind, scanLines, classifyNodes, rowNormals,
                                        classifyPoints};
