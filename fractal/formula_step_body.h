// The step of every formula's map, and the way from a formula number to
// code compiled for its row. The step is written once for every number type
// the program iterates: the scalar Quat of the reference, the vectors of
// quaternions of the classification kernels and the intervals of the box
// decision. Like the kernel body, it is included inside a namespace: into
// velmora by fractal/formula_step.h, and into each kernel's namespace and
// instruction-set region by the kernel's source file, so that each copy is
// compiled for its instruction set. Arithmetic gives square, multiply and
// add of its number type, each with the operations of fractal/quaternion.h
// in their order, so that every number type rounds as the scalar reference
// does.

// The iterate after z, with the constant c.
template <FormulaMap kMap, typename Arithmetic, typename Number>
constexpr Number formulaStep(const Number& z, const Number& c) {
    using A = Arithmetic;
    switch (kMap) {
        case FormulaMap::sphere:  // tests the sample and takes no step
            return z;
        case FormulaMap::square:
            return A::add(A::square(z), c);
        case FormulaMap::cube:  // the square is the left operand
            return A::add(A::multiply(A::square(z), z), c);
        case FormulaMap::fourth:
            return A::add(A::square(A::square(z)), c);
    }
    return z;  // not reached: -Wswitch names a map without its case above
}

// known(FormulaIndex<n>{}) for the row n of `number`, unknown() where no row
// has that number.
template <std::size_t kRow = 0, typename Known, typename Unknown>
[[gnu::always_inline]] constexpr decltype(auto) withFormula(int number, Known&& known,
                                                            Unknown&& unknown) {
    if constexpr (kRow == kFormulas.size()) {
        return unknown();
    } else {
        if (kFormulas[kRow].number == number) return known(FormulaIndex<kRow>{});
        return withFormula<kRow + 1>(number, known, unknown);
    }
}
