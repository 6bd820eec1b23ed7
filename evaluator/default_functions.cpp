/*
 * Builds the starting table as text entries: a three-letter name, directly followed by its formula
 * over a, b and c, then "|" and a description showing the call.
 */
#include "evaluator/default_functions.h"

namespace 计算 {

FunctionTable DefaultFunctionTable() {
    FunctionTable table(201);
    table[0] = u"10";
    table[1] = u"Ssaa*b/2|计算三角形面积，Ssa(底,高)";
    table[2] = u"Ssba*b*Sin(c*(180/pi))/2|计算三角形面积，Ssb(底,斜边,角)";
    table[3] = u"Spxa*b|计算平行四边形面积，Spx(底,高)";
    table[4] = u"Slaa*b/2|计算菱形面积，Sla(对角,对角)";
    table[5] = u"Slba*b|计算菱形面积，Slb(边,高)";
    // The letters stand for the arguments in call order: Stx(2,4,3) means (2+4)*3/2, which is 9.
    table[6] = u"Stx(a+b)*c/2|计算梯形面积，Stx(边,边,高)";
    table[7] = u"Cyc2*pi*a|计算圆周长，Cyc(半径)";
    table[8] = u"Lhca*pi*b/180|计算弧长，Lhc(角,半径)";
    table[9] = u"Ssxa*pi*b^2/360|计算扇形面积，Ssx(角,半径)";
    table[10] = u"Syxpi*a^2|计算圆形面积，Syx(半径)";
    return table;
}

} // namespace 计算
