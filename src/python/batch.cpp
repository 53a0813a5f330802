// compute_many(): many lines evaluated at once, spread over threads without
// the GIL, and their results as one sequence whose phase matrices are also
// stacked into arrays of shape (n, k, k).
#include <algorithm>
#include <atomic>
#include <complex>
#include <cstddef>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include <fmt/format.h>
#include <pybind11/stl.h>

#include "python_module.h"
#include "python_values.h"

namespace line_constants::python {

namespace {

// The results of compute_many, in the order of its lines.
struct Batch {
  std::vector<Report> reports;
  std::vector<LibraryList> libraries;
  bool same_phase_order = true;
};

// A line's report, or why the engine refused it.
using Outcome = std::variant<Report, EvaluationError>;

// The most lines a thread takes at a time: enough that the threads seldom
// meet at the counter or write results on one cache line; fewer when
// there are few lines for each thread, so that the work is shared evenly.
constexpr std::size_t kMostLinesPerTake = 16;

// `line` by the evaluation step: its overrides applied, evaluated at its
// frequency (compute_many sweeps none), as for_each_report evaluates it,
// with one copy of its description (into its report) where that makes
// three.
Outcome evaluate_one(SourcedLine& line, const Evaluation& evaluation) {
  LineDescription description = evaluated_description(std::move(line.description), evaluation);
  auto evaluated = evaluate_line(line.file, description);
  if (auto* error = std::get_if<LineError>(&evaluated)) {
    return EvaluationError{std::move(*error), std::move(line.file), std::move(description)};
  }
  return std::make_shared<const LineReport>(std::get<LineReport>(std::move(evaluated)));
}

// Each line evaluated, over `threads` threads (this one among them), each
// taking the next lines not yet taken. An exception on any thread
// (bad_alloc) stops every thread at its next line and is raised here, in
// the caller: of the lines taken, the first one's that failed.
std::vector<Outcome> evaluate_all(std::vector<SourcedLine>& lines, const Evaluation& evaluation, std::size_t threads) {
  std::vector<Outcome> results(lines.size());
  std::vector<std::exception_ptr> failures(lines.size());
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  const std::size_t take = std::clamp<std::size_t>(lines.size() / (4 * threads), 1, kMostLinesPerTake);
  const auto work = [&]() noexcept {
    for (std::size_t first = next.fetch_add(take); first < lines.size() && !failed; first = next.fetch_add(take)) {
      for (std::size_t i = first; i < std::min(first + take, lines.size()) && !failed; ++i) {
        try {
          results[i] = evaluate_one(lines[i], evaluation);
        } catch (...) {
          failures[i] = std::current_exception();
          failed = true;
        }
      }
    }
  };
  {
    std::vector<std::jthread> helpers;
    try {
      helpers.reserve(threads - 1);
      for (std::size_t i = 1; i < threads; ++i) {
        helpers.emplace_back(work);
      }
    } catch (const std::exception&) {
      // No memory or no thread for another helper: those made, and this
      // thread, take every line.
    }
    work();
  }
  for (const std::exception_ptr& failure : failures) {
    if (failure) {
      std::rethrow_exception(failure);
    }
  }
  return results;
}

bool same_order(const std::vector<WireLabel>& a, const std::vector<WireLabel>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const WireLabel& x, const WireLabel& y) {
    return x.circuit == y.circuit && x.phase == y.phase;
  });
}

// The matrix `which` of every result, stacked: shape (n, rows, cols).
template <typename Which>
py::object stacked(const Batch& batch, Which&& which) {
  if (!batch.same_phase_order || batch.reports.empty()) {
    return py::none();
  }
  const auto& first = which(*batch.reports.front());
  if (first.size() == 0) {
    return py::none();
  }
  return frozen_array<Complex>({static_cast<py::ssize_t>(batch.reports.size()), static_cast<py::ssize_t>(first.rows()),
                                static_cast<py::ssize_t>(first.cols())},
                               [&](Complex* element) {
                                 for (const Report& report : batch.reports) {
                                   const auto& matrix = which(*report);
                                   for (Eigen::Index i = 0; i < matrix.rows(); ++i) {
                                     for (Eigen::Index j = 0; j < matrix.cols(); ++j) {
                                       *element++ = matrix(i, j);
                                     }
                                   }
                                 }
                               });
}

std::size_t thread_count(const py::object& threads, std::size_t lines) {
  std::size_t count = std::max(1U, std::thread::hardware_concurrency());
  if (!threads.is_none()) {
    const long long given = whole_number_of(threads, "threads");
    if (given < 1) {
      throw py::value_error(fmt::format("threads must be at least 1, not {}", given));
    }
    count = static_cast<std::size_t>(std::min<long long>(given, 1024));
  }
  return std::max<std::size_t>(1, std::min(count, lines));
}

// Adds `report` to the batch.
void add(Batch& batch, Report report, LibraryList libraries) {
  batch.reports.push_back(std::move(report));
  batch.libraries.push_back(std::move(libraries));
  batch.same_phase_order = batch.same_phase_order && same_order(batch.reports.front()->constants.phase_order,
                                                                batch.reports.back()->constants.phase_order);
}

Batch compute_many(const py::iterable& lines, const py::object& earth, const py::object& frequency,
                   const py::object& temperature, const py::object& threads, const py::object& earth_resistivity,
                   const py::object& length, const py::object& transposed, const py::object& skin_effect,
                   const py::object& fields, const py::object& ampacity) {
  Batch batch;
  const Evaluation evaluation = evaluation_of(EvaluationArguments{
      earth, frequency, earth_resistivity, length, temperature, transposed, skin_effect, fields, ampacity});
  // Copied while the GIL is held: another thread may change a line meanwhile.
  std::vector<SourcedLine> jobs;
  std::vector<LibraryList> libraries;
  for (const py::handle item : lines) {
    // One look-up of the type, not two (isinstance, then cast): a tenth
    // of what the module adds to a line's evaluation.
    py::detail::make_caster<LineState> caster;
    if (!caster.load(item, false)) {
      throw py::type_error(fmt::format("lines[{}] must be a Line, not {}", jobs.size(),
                                       py::str(py::type::handle_of(item).attr("__name__")).cast<std::string>()));
    }
    const auto& line = py::detail::cast_op<const LineState&>(caster);
    jobs.push_back(SourcedLine{line.file, line.description});
    libraries.push_back(line.libraries);
  }
  const std::size_t count = thread_count(threads, jobs.size());
  std::vector<Outcome> results;
  {
    py::gil_scoped_release release;
    results = evaluate_all(jobs, evaluation, count);
  }
  batch.reports.reserve(results.size());
  for (std::size_t i = 0; i < results.size(); ++i) {
    if (auto* error = std::get_if<EvaluationError>(&results[i])) {
      LineFileFailure failure =
          failure_of(error->error, LineState{std::move(error->description), error->file, libraries[i]});
      failure.message = fmt::format("lines[{}]: {}", i, failure.message);
      throw failure;
    }
    add(batch, std::get<Report>(std::move(results[i])), std::move(libraries[i]));
  }
  return batch;
}

}  // namespace

void bind_batch(py::module_& module) {
  py::class_<Batch> batch(module, "Results", R"(The results of compute_many(): a Result per line, in order.

Indexed and iterated like a list. When every line has the same phase order,
z_phase, y_phase and z012_line are also the lines' matrices stacked, numpy
arrays of shape (n, k, k) (read-only), and phase_order is that order; each
is None otherwise (z012_line also for lines of one circuit).

Examples
--------
>>> line = line_constants.read("examples/ieee13-601.toml")
>>> lines = [line.copy() for _ in range(3)]
>>> for height, each in zip([26.0, 28.0, 30.0], lines):
...     each.wires[3].y = height
>>> results = line_constants.compute_many(lines)
>>> len(results), results.z_phase.shape
(3, (3, 3, 3))
>>> results[0].z_phase[0, 0] == results.z_phase[0, 0, 0]
True
)");
  batch.def("__len__", [](const Batch& b) { return b.reports.size(); });
  batch.def("__getitem__", [](const Batch& b, py::ssize_t index) {
    const auto count = static_cast<py::ssize_t>(b.reports.size());
    if (index < 0) {
      index += count;
    }
    if (index < 0 || index >= count) {
      throw py::index_error("results index out of range");
    }
    const auto at = static_cast<std::size_t>(index);
    return python_result(b.reports[at], b.libraries[at]);
  });
  batch.def("__iter__", [](const Batch& b) {
    py::list results;
    for (std::size_t i = 0; i < b.reports.size(); ++i) {
      results.append(python_result(b.reports[i], b.libraries[i]));
    }
    return py::iter(results);
  });
  batch.def_property_readonly(
      "z_phase",
      [](const Batch& b) {
        return stacked(
            b, [](const LineReport& r) -> auto& { return r.constants.z_phase; });
      },
      "The phase impedance matrices stacked, (n, k, k), ohm per length unit; None if the phase orders differ.");
  batch.def_property_readonly(
      "y_phase",
      [](const Batch& b) {
        return stacked(
            b, [](const LineReport& r) -> auto& { return r.constants.y_phase; });
      },
      "The phase admittance matrices stacked, (n, k, k), uS per length unit; None if the phase orders differ.");
  batch.def_property_readonly(
      "z012_line",
      [](const Batch& b) {
        return stacked(
            b, [](const LineReport& r) -> auto& { return r.constants.z012_line; });
      },
      "The whole-line sequence impedance matrices stacked, (n, 3c, 3c); None if the phase orders differ or the "
      "lines have one circuit.");
  batch.def_property_readonly(
      "phase_order",
      [](const Batch& b) -> py::object {
        if (!b.same_phase_order || b.reports.empty()) {
          return py::none();
        }
        return python_result(b.reports.front(), b.libraries.front()).attr("phase_order");
      },
      "The rows of the stacked matrices, as Result.phase_order; None if the phase orders differ.");
  batch.def("__repr__", [](const Batch& b) { return fmt::format("<Results of {} lines>", b.reports.size()); });
  refuse_bare_objects(batch);
  pickle_by_state(batch, py::cpp_function([](const Batch& b) {
                    py::list states;
                    for (std::size_t i = 0; i < b.reports.size(); ++i) {
                      states.append(result_state(b.reports[i], b.libraries[i]));
                    }
                    return states;
                  }),
                  py::cpp_function([](const py::list& states) {
                    Batch b;
                    for (const py::handle state : states) {
                      auto [report, libraries] = report_of_state(state.cast<py::tuple>());
                      add(b, std::move(report), std::move(libraries));
                    }
                    return b;
                  }));

  module.def("compute_many", &compute_many, py::arg("lines"), py::arg("earth") = py::none(),
             py::arg("frequency") = py::none(), py::arg("temperature") = py::none(), py::arg("threads") = py::none(),
             py::kw_only(), py::arg("earth_resistivity") = py::none(), py::arg("length") = py::none(),
             py::arg("transposed") = false, py::arg("skin_effect") = false, py::arg("fields") = false,
             py::arg("ampacity") = py::none(),
             R"(Evaluates many lines at once: compute() of each, over several threads.

The lines' descriptions are copied, then evaluated without the GIL over
`threads` threads (all cores by default, never more than the lines); the
overrides apply to every line, as compute()'s.

Parameters
----------
lines : iterable of Line
earth, frequency, temperature, and the keyword arguments
    As compute()'s.
threads : int, optional
    Threads to evaluate on, at least 1; default: every core.

Returns
-------
Results
    A Result per line, in order, with the matrices also stacked.

Raises
------
LineFileError
    A bad override, or a line the engine cannot evaluate: the message
    leads with the line's place ("lines[3]: ...").

Examples
--------
>>> lines = line_constants.read("examples/ieee13-geometry.dss")
>>> results = line_constants.compute_many(lines, earth="deri", threads=2)
>>> len(results), results[0].earth_model
(7, 'deri')
>>> results.z_phase is None          # the lines carry different phases
True
)");
}

}  // namespace line_constants::python
