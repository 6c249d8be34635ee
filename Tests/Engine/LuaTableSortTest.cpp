/*
 * Checks table.sort against the library's: the final order, every comparison in the order made,
 * and every message, for small, repeated, mixed, ill-behaved and random inputs.
 */
#include "Engine/LuaTableSort.h"

#include "Engine/LuaState.h"
#include "Support/LuaScript.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

// The order, every comparison made, in its order, and every message.
TEST(LuaTableSortTest, ResultsComparisonsAndMessagesAreTheLibrarys)
{
    // sorted shows the result through tostring; logged records each call of its comparator as
    // "a<b", so ours must make the same comparisons in the same order, not just reach the same
    // order.
    const char* const helpers = R"(
        function sorted(t, ...)
            table.sort(t, ...)
            local shown = {}
            for i = 1, #t do shown[i] = tostring(t[i]) end
            return table.concat(shown, ' ')
        end
        function logged(t)
            local log = {}
            table.sort(t, function(a, b) log[#log + 1] = a .. '<' .. b return a < b end)
            return table.concat(log, ' ') .. ' => ' .. table.concat(t, ' ')
        end
    )";
    // Random orders, and a large one.
    const char* const randomOrders = R"(
        (function()
            local seed = 7
            local all = {}
            for n = 1, 200 do
                local t = {}
                for i = 1, n do
                    seed = (seed * 1103515245 + 12345) % 2147483648
                    t[i] = seed % n
                end
                all[#all + 1] = logged(t)
            end
            local t = {}
            for i = 1, 1e5 do t[i] = (i * 7919) % 100003 end
            all[#all + 1] = sorted(t)
            return table.concat(all, '\n')
        end)()
    )";
    // The comparators that always return true or always false are inconsistent, yet what they
    // leave must still match; the random orders come from a linear congruential sequence, with
    // lengths 1 to 200 and values below n and so many repeats, then 1e5 values sorted without
    // logging.
    ExpectLibraryResults(
        {
            "sorted({5, 3, 8, 1, 9, 2, 7})",
            "sorted({'pear', 'apple', 'fig', 'Apple', ''})",
            "sorted({})",
            "sorted({1})",
            "sorted({2, 1})",
            "sorted({3, 1, 2})",
            "sorted({4, 4, 4, 1, 1, 4, 2})",
            "sorted({5, 3, 8, 1, 9, 2, 7}, function(a, b) return a > b end)",
            "logged({9, 1, 8, 2, 7, 3, 6, 4, 5, 0, 11, 15, 12, 14, 13})",
            "logged({1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1})",
            "sorted({3, 1, 2, 5, 4, 8, 7, 6, 9}, function() return true end)",
            "sorted({3, 1, 2, 5, 4, 8, 7, 6, 9}, function() return false end)",
            "sorted({1, 'x', 2})",
            "sorted({{}, {}, {}})",
            "sorted({1, 2, 3}, 7)",
            "table.sort()",
            "table.sort('abc')",
            "sorted({3, nil, 1})",
            "sorted({3, 2, 1}, nil)",
            "sorted({3, 2, 1}, function(a, b) error('compared ' .. a .. ' ' .. b) end)",
            randomOrders,
        },
        helpers);
}

} // namespace
