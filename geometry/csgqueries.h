// The query entry points of ORV_primitiveCSGSet and how each set operation
// combines its operands' answers; geometry/csgqueries.cpp makes them.
#pragma once

#include "geometry/csgbase.h"
#include "geometry/operandquery.h"

// The union or difference p when its queries hand the ray on as they got it
// to its operands' combine: no frame of its own, no bounds tested this frame,
// no bounding sphere, no screen rectangle. Else null.
inline const ORV_primitiveCSGBase* passingOn(const ORV_primitiveBase* p) {
    if (p->kind() != PrimitiveKind::Union && p->kind() != PrimitiveKind::Difference) return nullptr;
    const auto* c = static_cast<const ORV_primitiveCSGBase*>(p);
    if (c->orientationApplied || c->boundingSphere != nullptr || c->bound.valid || c->bound.box.valid ||
        c->bound.screenRectValid)
        return nullptr;
    return c;
}

// afterOperandA of a union or difference.
template <class Ask>
bool afterOperandA(const ORV_primitiveCSGBase* level, bool found, const Ask& ask, HitList& hits,
                   QueryContext& context) {
    if (level->kind() == PrimitiveKind::Union)
        return static_cast<const ORV_primitiveCSGUnion*>(level)->afterOperandA(found, ask, hits, context);
    return static_cast<const ORV_primitiveCSGDiff*>(level)->afterOperandA(found, ask, hits, context);
}

// combine of the union or difference top. The combinations down its chain of
// operandA that only hand the ray on would each answer with their combine
// with that same ray and ask: instead of a call each, the first operandA
// below them answers into hits, then every level does the rest of its
// combine, from the lowest up. Chains of unions and of differences are
// common (parts joined one by one, solids cut plane by plane).
template <class Ask>
bool combineChain(const ORV_primitiveCSGBase& top, const Ask& ask, HitList& hits, QueryContext& context) {
    constexpr int MAX_LEVELS = 32;  // a longer chain goes on below, in the lowest level's operandA
    const ORV_primitiveCSGBase* levels[MAX_LEVELS];
    int count = 0;
    levels[count++] = &top;
    while (count < MAX_LEVELS) {
        const ORV_primitiveCSGBase* below = passingOn(levels[count - 1]->operandA);
        if (below == nullptr) break;
        levels[count++] = below;
    }
    reset(hits);
    bool found = ask(levels[count - 1]->operandA, hits);
    for (int i = count - 1; i >= 0; --i) found = afterOperandA(levels[i], found, ask, hits, context);
    return found;
}

template <class Op>
bool ORV_primitiveCSGSet<Op>::intersect(const Ray& ray, HitList& hits, QueryContext& context) const {
    const Ray local = localRay(ray);
    if (outsideBound(local, -1, context)) return false;
    if (boundingSphere != nullptr) {
        context.counts().bound++;
        if (!boundingSphere->rootsAlong(local, hits)) return false;
    }
    return static_cast<const Op*>(this)->combine(
        [&](const ORV_primitiveBase* p, HitList& l) { return operandquery::intersect(p, local, l, context); }, hits,
        context);
}

template <class Op>
bool ORV_primitiveCSGSet<Op>::intersectFromOrigin(const Ray& ray, HitList& hits, int originIndex,
                                                  QueryContext& context) const {
    const Ray local = localRayFromOrigin(ray, originIndex);
    if (outsideBound(local, originIndex, context)) return false;
    if (!boundsHitFromOrigin(local, hits, originIndex, context)) return false;
    const Op& self = *static_cast<const Op*>(this);
    if constexpr (Op::ASKS_FROM_ORIGIN) {
        return self.combine(
            [&](const ORV_primitiveBase* p, HitList& l) {
                return operandquery::intersectFromOrigin(p, local, l, originIndex, context);
            },
            hits, context);
    } else {
        return self.combine(
            [&](const ORV_primitiveBase* p, HitList& l) { return operandquery::intersect(p, local, l, context); }, hits,
            context);
    }
}

template <class Op>
bool ORV_primitiveCSGSet<Op>::intersectEye(const Ray& ray, int x, int y, HitList& hits, QueryContext& context) const {
    // Grid points outside the combination's screen rectangle cannot see it.
    const ScreenRect& r = bound.screenRect;
    if (bound.screenRectValid && (x < r.minX || x > r.maxX || y < r.minY || y > r.maxY)) return false;
    const Ray local = localRayFromOrigin(ray, 0);
    if (outsideBound(local, 0, context)) return false;
    if (boundingSphere != nullptr) {
        context.counts().bound++;
        if (!boundingSphere->onScreen(x, y) || !boundingSphere->rootsFromOrigin(local, hits, 0)) return false;
    }
    const Op& self = *static_cast<const Op*>(this);
    if constexpr (Op::ASKS_FROM_ORIGIN) {
        return self.combine([&](const ORV_primitiveBase* p,
                                HitList& l) { return operandquery::intersectEye(p, local, x, y, l, context); },
                            hits, context);
    } else {
        return self.combine(
            [&](const ORV_primitiveBase* p, HitList& l) { return operandquery::intersect(p, local, l, context); }, hits,
            context);
    }
}

// How each set operation combines its operands' answers.

template <class Ask>
bool ORV_primitiveCSGUnion::combine(const Ask& ask, HitList& hits, QueryContext& context) const {
    // operandA answers straight into hits: when operandB reports nothing,
    // that is the answer, and when operandA reports nothing, operandB's is.
    return combineChain(*this, ask, hits, context);
}

template <class Ask>
bool ORV_primitiveCSGDiff::combine(const Ask& ask, HitList& hits, QueryContext& context) const {
    // operandA answers straight into hits: when operandB reports nothing,
    // that is the answer.
    return combineChain(*this, ask, hits, context);
}

template <class Ask>
bool ORV_primitiveCSGInter::combine(const Ask& ask, HitList& hits, QueryContext& context) const {
    // operandA answers straight into hits; the merge reads it from there.
    reset(hits);
    HitList hitsB;
    reset(hitsB);
    if (!ask(operandA, hits) || !ask(operandB, hitsB)) {
        reset(hits);
        return false;
    }
    return mergeAnswers<ORV_primitiveCSGInter>(hits, hitsB, context);
}

// geometry/csgqueries.cpp makes the entry points of the three set
// operations; elsewhere they are called, not made again.
extern template class ORV_primitiveCSGSet<ORV_primitiveCSGUnion>;
extern template class ORV_primitiveCSGSet<ORV_primitiveCSGInter>;
extern template class ORV_primitiveCSGSet<ORV_primitiveCSGDiff>;
