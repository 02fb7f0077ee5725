#pragma once

#include <gtest/gtest.h>

#include <string>

namespace testsupport {

// Names the instances of a parameterised test after the case's `name` member.
struct CaseName
{
    template <class T>
    std::string operator()(const ::testing::TestParamInfo<T>& param) const
    {
        return std::string(param.param.name);
    }
};

} // namespace testsupport
