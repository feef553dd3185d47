// The ready-made witness-and-printer values. Every node and value here is
// constant-initialised: they can be used from any other initialisation.
#include "STM/rtype_show.h"

#include "exn/exn.h"
#include "text/text.h"

namespace STM {

// Never returns: a caller that asks for a comparison gets an exception naming the witness from
// `type()`, not a `false` that would pass for a real difference.
void detail::show_node_base::no_equality() const {
  throw ::Exn::Invalid_argument("STM.res: values of witness " + describe(type()) +
                                " have no equality");
}

namespace {

std::string show_unit(const Values::unit&) {
  return "()";
}
std::string show_bool(const bool& b) {
  return std::string(Text::bool_text(b));
}
std::string show_char(const char& c) {
  return Text::quote_char(c);
}
// Serves both `int_node` and `int64_node`, whose payloads are the same C++ type; -5 prints as "-5"
// under either witness.
std::string show_int64(const std::int64_t& i) {
  return std::to_string(i);
}
std::string show_int32(const std::int32_t& i) {
  return std::to_string(i);
}
// Leaves the format to `Text::float_text`, since `std::to_string` would print a fixed six decimals
// and turn 1e-9 into "0.000000".
std::string show_float(const double& x) {
  return Text::float_text(x);
}
std::string show_string(const std::string& s) {
  return Text::quote_string(s);
}
// A null buffer must not be dereferenced; it prints as the quoted empty string, so the output does
// not tell it from an empty buffer.
std::string show_bytes(const bytes_buffer& b) {
  return b != nullptr ? Text::quote_string(*b) : Text::quote_string("");
}
std::string show_exn(const ::Exn::value& e) {
  return ::Exn::to_string(e);
}

// Each node ties a witness to the address of its printer. `constinit` makes the compiler reject a
// node that would need code to run at start-up, which keeps the nodes usable from other static
// initialisers.
constinit const detail::function_node<Values::unit> unit_node{Unit, &show_unit};
constinit const detail::function_node<bool> bool_node{Bool, &show_bool};
constinit const detail::function_node<char> char_node{Char, &show_char};
constinit const detail::function_node<std::int64_t> int_node{Int, &show_int64};
constinit const detail::function_node<std::int32_t> int32_node{Int32, &show_int32};
constinit const detail::function_node<std::int64_t> int64_node{Int64, &show_int64};
constinit const detail::function_node<double> float_node{Float, &show_float};
constinit const detail::function_node<std::string> string_node{String, &show_string};
constinit const detail::function_node<bytes_buffer> bytes_node{Bytes, &show_bytes};
constinit const detail::function_node<::Exn::value> exn_node{Exn, &show_exn};

}  // namespace

// The values wrap the nodes above, one for each. The trailing underscore in `bool_`, `char_`,
// `int_` and `float_` is there because the bare words are C++ keywords.
constinit const rtype_show<Values::unit> unit{unit_node};
constinit const rtype_show<bool> bool_{bool_node};
constinit const rtype_show<char> char_{char_node};
constinit const rtype_show<std::int64_t> int_{int_node};
constinit const rtype_show<std::int32_t> int32{int32_node};
constinit const rtype_show<std::int64_t> int64{int64_node};
constinit const rtype_show<double> float_{float_node};
constinit const rtype_show<std::string> string{string_node};
constinit const rtype_show<bytes_buffer> bytes{bytes_node};
constinit const rtype_show<::Exn::value> exn{exn_node};

// Explicit instantiations emit the template code for these payloads here. They go by C++ type, not
// by witness, so the `std::int64_t` line covers options over both `int_` and `int64`.
template class rtype_show<std::optional<std::int64_t>>;
template class rtype_show<std::optional<std::string>>;
template rtype_show<std::optional<std::int64_t>> option(const rtype_show<std::int64_t>&);
template rtype_show<std::optional<std::string>> option(const rtype_show<std::string>&);
// The same for results, with `::Exn::value` as the error type throughout; a new success type needs
// a class line here and a matching `result` line below.
template class rtype_show<Values::result<Values::unit, ::Exn::value>>;
template class rtype_show<Values::result<bool, ::Exn::value>>;
template class rtype_show<Values::result<std::int64_t, ::Exn::value>>;
template class rtype_show<Values::result<std::string, ::Exn::value>>;
template rtype_show<Values::result<Values::unit, ::Exn::value>> result(
    const rtype_show<Values::unit>&, const rtype_show<::Exn::value>&);
template rtype_show<Values::result<bool, ::Exn::value>> result(const rtype_show<bool>&,
                                                               const rtype_show<::Exn::value>&);
template rtype_show<Values::result<std::int64_t, ::Exn::value>> result(
    const rtype_show<std::int64_t>&, const rtype_show<::Exn::value>&);
template rtype_show<Values::result<std::string, ::Exn::value>> result(
    const rtype_show<std::string>&, const rtype_show<::Exn::value>&);

}  // namespace STM
