// A sample database built once per test binary: the first test that asks for
// it builds it in its own program folder, every later one gets a copy of that
// file in its own.
//
//   ASSERT_GT(CampioneCondiviso(file, chiave, [] { return campione::CreoDatabaseCampione(...); }), 0);
//
// `crea` makes `file` and returns what it returns (a number of rows, < 0 on
// failure); `chiave` tells builds apart: the rows, the file name, the password
// and whatever else the builder reads. A failed build is not kept.
#pragma once
#include <QString>

#include <functional>

namespace cadrix::test {

int CampioneCondiviso(const QString& file, const QString& chiave, const std::function<int()>& crea);

}  // namespace cadrix::test
