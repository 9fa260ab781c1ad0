// An element that counts its destructions, for the containers' ownership tests.
#pragma once

struct Counted {
    explicit Counted(int* deaths) : m_deaths(deaths) {}
    ~Counted() { ++*m_deaths; }
    int* m_deaths;
};
