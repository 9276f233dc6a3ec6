// The guard of every handler the windows bind (a signal's slot, a key
// handler, an option array's change, a mouse hook): an error the handler
// throws is shown through Messaggio and ends there, so the window stays
// open and the event loop never sees it. Qt cannot carry an exception
// through its event dispatch; one that got there would stop the program.
//
//     connect(lista, &QComboBox::activated, this, protetto([this](int i) { scegli(i); }));
//
// The wrapped handler may take fewer arguments than the signal gives, as
// with a plain connect: it gets the leading ones.
#pragma once

#include <QString>
#include <cstddef>
#include <exception>
#include <functional>
#include <tuple>
#include <type_traits>
#include <utility>

namespace kaldu::ui {

// Runs `handler`; an error it throws is shown through Messaggio. False when
// it threw.
bool eseguiProtetto(const std::function<void()>& handler);

// The text a person reads for an error: Italian for the engine's refusals
// a window meets, the number and description otherwise.
QString testoErrore(const std::exception& e);

namespace dettaglio {

template <class F, class T, class Seq> struct ConPrimi;
template <class F, class T, std::size_t... I>
struct ConPrimi<F, T, std::index_sequence<I...>> : std::is_invocable<F&, std::tuple_element_t<I, T>...> {};

// Calls f with the longest leading run of the arguments it takes.
template <std::size_t N, class F, class T> void chiamaConPrimi(F& f, T& argomenti) {
    if constexpr (ConPrimi<F, T, std::make_index_sequence<N>>::value)
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            f(std::get<I>(argomenti)...);
        }
    (std::make_index_sequence<N>{});
    else {
        static_assert(N > 0, "the handler takes none of the arguments given");
        if constexpr (N > 0)
            chiamaConPrimi<N - 1>(f, argomenti);
    }
}

}  // namespace dettaglio

// `handler` wrapped in the guard.
template <class F> auto protetto(F handler) {
    return [handler = std::move(handler)](auto&&... argomenti) mutable {
        auto tutti = std::forward_as_tuple(argomenti...);
        eseguiProtetto([&] { dettaglio::chiamaConPrimi<sizeof...(argomenti)>(handler, tutti); });
    };
}

}  // namespace kaldu::ui
