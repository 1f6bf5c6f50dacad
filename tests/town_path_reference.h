// The route search written the plain way, as two singly linked node lists scanned from their
// heads: the yardstick the game's heap-based search must agree with, route for route.
#pragma once

#include "town/town.h"

#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

namespace test {

// Searches a 100 by 100 grid for a four-way route with A*, keeping open and closed cells as linked
// lists threaded by index through one node vector. find() takes the best open node off its list,
// adds or improves its neighbours and closes it, until the goal is taken or no open node can be
// chosen. New cells enter at the head of the open list, and that order settles equal totals, so
// changing it changes the routes. The two counters run on across calls.
class ReferencePathSearch {
public:
    // How often a search improved a node still open (replaced in place) or already closed.
    long long replaced = 0, reopened = 0;

    // Same contract as town::findPath: true with the route (first step first, start excluded).
    bool find(const std::vector<std::int32_t>& cells, town::Cell start, town::Cell goal,
              std::vector<town::Cell>& route) {
        nodes_.clear();
        openHead_ = closedHead_ = None;
        route.clear();
        // Must be set before the first newNode(), which measures its estimate to goal_.
        goal_ = goal;

        // The start is not looked up in cells, so a route may begin on a blocked cell.
        const int startNode = newNode(start.x, start.y, 0, None);
        nodes_[startNode].total = nodes_[startNode].estimate;
        openHead_ = startNode;

        while (true) {
            // Select: the smallest total below the cap, the earliest in the list on ties.
            int best = None, bestPrev = None, prev = None;
            for (int n = openHead_; n != None; prev = n, n = nodes_[n].next) {
                if (nodes_[n].total >= town::PathTotalCap) continue;
                if (best == None || nodes_[n].total < nodes_[best].total) {
                    best = n;
                    bestPrev = prev;
                }
            }
            if (best == None) return false;
            // Taken out before any neighbour is linked in, while bestPrev from the scan still
            // holds.
            unlink(openHead_, best, bestPrev);

            if (nodes_[best].x == goal.x && nodes_[best].y == goal.y) {
                nodes_[best].next = closedHead_;
                closedHead_ = best;
                std::deque<town::Cell> cells;
                // Parents lead from goal to start, so push_front turns the order round. The start
                // has no parent and ends the walk unrecorded; a start equal to the goal gives true
                // with an empty route.
                for (int n = closedHead_; nodes_[n].parent != None; n = nodes_[n].parent) {
                    cells.push_front(town::Cell{nodes_[n].x, nodes_[n].y});
                }
                route.assign(cells.begin(), cells.end());
                return true;
            }

            const town::Cell around[4] = {{nodes_[best].x, nodes_[best].y - 1},
                                          {nodes_[best].x, nodes_[best].y + 1},
                                          {nodes_[best].x - 1, nodes_[best].y},
                                          {nodes_[best].x + 1, nodes_[best].y}};
            for (const town::Cell c : around) {
                // Must come before the index below: x = 100, y = 0 would otherwise read element
                // 100, which is cell (0, 1).
                if (c.x < 0 || c.x > 99 || c.y < 0 || c.y > 99) continue;
                if (cells[static_cast<std::size_t>(c.y * 100 + c.x)] != 0) continue;
                const std::int32_t cost = nodes_[best].cost + 32;
                int openPrev = None, closedPrev = None;
                const int inOpen = findIn(openHead_, c, openPrev);
                const int inClosed = inOpen == None ? findIn(closedHead_, c, closedPrev) : None;
                const int existing = inOpen != None ? inOpen : inClosed;
                // On equal cost the older node stays, with its parent and its place in the list.
                if (existing != None && nodes_[existing].cost <= cost) continue;
                // newNode() may reallocate nodes_, so nodes are held by index, not by reference.
                const int n = newNode(c.x, c.y, cost, best);
                nodes_[n].total = cost + nodes_[n].estimate;
                if (inClosed != None) {
                    unlink(closedHead_, inClosed, closedPrev);
                    ++reopened;
                }
                if (inOpen != None) {
                    ++replaced;
                    // Take the old node's place in the list.
                    nodes_[n].next = nodes_[inOpen].next;
                    if (openPrev == None) openHead_ = n; else nodes_[openPrev].next = n;
                } else {
                    nodes_[n].next = openHead_;
                    openHead_ = n;
                }
            }
            nodes_[best].next = closedHead_;
            closedHead_ = best;
            if (openHead_ == None) return false;
        }
    }

private:
    // 0 would not do: it is the index of the start node.
    static constexpr int None = -1;
    struct Node {
        std::int32_t x = 0, y = 0, cost = 0, estimate = 0, total = 0;
        int parent = None, next = None;
    };

    // Leaves total at 0; the caller fills it in from cost and estimate.
    int newNode(std::int32_t x, std::int32_t y, std::int32_t cost, int parent) {
        Node n;
        n.x = x;
        n.y = y;
        n.cost = cost;
        const double dx = 32.0 * (x - goal_.x), dy = 32.0 * (y - goal_.y);
        // Truncated, at 32 per cell like the step cost: 1 across and 2 down is sqrt(5120) = 71.55,
        // so 71.
        n.estimate = static_cast<std::int32_t>(std::sqrt(dx * dx + dy * dy));
        n.parent = parent;
        nodes_.push_back(n);
        return static_cast<int>(nodes_.size()) - 1;
    }

    int findIn(int head, town::Cell c, int& prev) const {
        prev = None;
        for (int n = head; n != None; prev = n, n = nodes_[n].next) {
            if (nodes_[n].x == c.x && nodes_[n].y == c.y) return n;
        }
        return None;
    }

    // prev must be the node directly before this one in the same list, or None when the node is
    // the head.
    void unlink(int& head, int node, int prev) {
        if (prev == None) head = nodes_[node].next; else nodes_[prev].next = nodes_[node].next;
        nodes_[node].next = None;
    }

    std::vector<Node> nodes_;  // released nodes simply stay unreferenced
    int openHead_ = None, closedHead_ = None;
    town::Cell goal_;
};

}  // namespace test
