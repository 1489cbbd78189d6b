/*
 * Reports how the network is reached by taking the first that applies: a forced state, offline
 * mode, then a sample of the machine's interfaces. ReadMachine turns the system's address list
 * into Interface records and Classify reduces them to one state. Forced and offline answers leave
 * the stored sample alone.
 */
#include "platform/services/Reachability.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include <stdexcept>
#include <vector>

namespace hw {

int Reachability::Current() const {
    if (forced_) return *forced_;
    if (offline_) return kNotReachable;
    const auto now = std::chrono::steady_clock::now();
    // The steady clock keeps the sample's age right when the system time is changed.
    if (!haveSample_ || std::chrono::duration<double>(now - sampledAt_).count() >= kSampleSeconds) {
        sampled_ = ReadMachine();
        sampledAt_ = now;
        haveSample_ = true;
    }
    return sampled_;
}

void Reachability::Force(int state) {
    if (state < kNotReachable || state > kLocalArea)
        throw std::invalid_argument("reachability state must be 0, 1 or 2, got " + std::to_string(state));
    forced_ = state;
}

int Reachability::Classify(std::span<const Interface> interfaces) {
    int best = kNotReachable;
    for (const Interface& i : interfaces) {
        if (!i.up || i.loopback || i.linkLocal) continue;
        const int state = i.name.starts_with("wwan") ? kCarrier : kLocalArea;
        // The states' numeric order decides: wwan0 gives 1, eth0 raises it to 2, and a later wwan
        // entry cannot lower it.
        if (state > best) best = state;
    }
    return best;
}

int Reachability::ReadMachine() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return kNotReachable;
    std::vector<Interface> interfaces;
    for (const ifaddrs* a = list; a; a = a->ifa_next) {
        // An entry may have no address, so the null test must come before the family is read.
        if (!a->ifa_addr || (a->ifa_addr->sa_family != AF_INET && a->ifa_addr->sa_family != AF_INET6)) continue;
        Interface i;
        i.name = a->ifa_name ? a->ifa_name : "";
        i.up = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
        i.loopback = (a->ifa_flags & IFF_LOOPBACK) != 0;
        if (a->ifa_addr->sa_family == AF_INET) {
            const auto* in = reinterpret_cast<const sockaddr_in*>(a->ifa_addr);
            // In host order the first two octets are the upper half: 169 is 0xA9 and 254 is 0xFE.
            i.linkLocal = (ntohl(in->sin_addr.s_addr) >> 16) == 0xA9FE;  // 169.254.0.0/16
        } else {
            const auto* in6 = reinterpret_cast<const sockaddr_in6*>(a->ifa_addr);
            i.linkLocal = IN6_IS_ADDR_LINKLOCAL(&in6->sin6_addr) || IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr);
        }
        interfaces.push_back(std::move(i));
    }
    // The records own copies of the names, so the list can go before they are classified.
    freeifaddrs(list);
    return Classify(interfaces);
}

}  // namespace hw
