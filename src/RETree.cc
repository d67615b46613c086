/*
 * Keeps the partial matches of a rule attempt as a list of end nodes that share their beginnings
 * through parent pointers. Each node counts its children and its slots in such lists, and is freed
 * when both reach zero. A working copy takes a slot on each of its parent's nodes, is changed
 * through addBranch and removeBranch, and is merged back by commit.
 */
#include "RETree.h"

#include <iostream>

#include "RENode.h"
#include "Symbol.h"
#include "compiler.h"

Tree::Tree(RENode* root) : branches{root} {
  if (debugging(kDebugDetail)) std::cout << "Tree::Tree: " << toString() << "\n";
}

Tree::Tree(Tree* parent) : branches(parent->branches), parent(parent) {
  for (RENode* node : branches) node->addCopy();
}

Tree::Branch Tree::addBranch(Branch it, const Symbol* symbol,
                             const std::vector<RENode*>& children) {
  RENode* node = *it;
  if (debugging(kDebugRule)) {
    std::cout << toString() << "->addBranch(" << node->toString() << ", " << symbol->toString()
              << ")\n";
  }
  for (RENode* child : children) {
    node->addChild();
    // No addCopy is needed: a new node starts with a copy count of 1, which stands for this slot.
    branches.insert(it, child);
  }
  // Taken before the erase, while `it` is still valid. `children` must not be empty, or this would
  // not be a child.
  Branch lastChild = std::prev(it);
  branches.erase(it);
  node->removeCopy();
  return lastChild;
}

Tree::Branch Tree::removeBranch(Branch it) {
  RENode* node = *it;
  if (debugging(kDebugMatch)) std::cout << "*remove* " << node->toString() << "\n";
  Branch following = branches.erase(it);
  node->removeCopy();
  // Free the node and every ancestor its death leaves without children or slots.
  while (node->isDead()) {
    // Read before the delete, as the node's memory is gone afterwards.
    RENode* parentNode = node->getParent();
    delete node;
    if (!parentNode) break;
    parentNode->removeChild();
    node = parentNode;
  }
  return following;
}

void Tree::clear() {
  for (Branch it = begin(); it != end();) it = removeBranch(it);
}

void Tree::commit() {
  Branches& target = parent->branches;
  for (Branch it = target.begin(); it != target.end();) {
    RENode* node = *it;
    if (!node->isLeaf()) {
      // Extended in a working copy: its extensions come back with the copies.
      if (debugging(kDebugDetail)) std::cout << "__Parent " << node->toString() << "\n";
      // The node has children, so giving up its slot cannot make it dead.
      node->removeCopy();
      it = target.erase(it);
    } else if (!node->isDead()) {
      if (debugging(kDebugDetail)) std::cout << "__Live " << node->toString() << "\n";
      ++it;
    } else {
      if (debugging(kDebugDetail)) std::cout << "__Dead " << node->toString() << "\n";
      std::cerr << "*BUG* Tree::commit() :" << node->toString()
                << " is dead. Tell Orvald his parser sux!\n";
      it = parent->removeBranch(it);
    }
  }
  if (debugging(kDebugDetail)) {
    for (RENode* node : branches) std::cout << "__New " << node->toString() << "\n";
  }
  // splice moves the slots without touching the counts and leaves this tree empty.
  target.splice(target.end(), branches);
}

std::string Tree::toString() const {
  std::string text = "Tree[\n";
  for (const RENode* node : branches) text += "  " + node->toString() + "\n";
  return text + "]Tree";
}
