#pragma once

#include "platform/ui/BuscaDialog.h"

// What a caller of the group and subgroup pickers implements to take the chosen row.
class RecebeGrupo
{
public:
    virtual ~RecebeGrupo() = default;
    virtual void recebe_grupo(const QString& cod, const QString& nome) = 0;
};
class RecebeSubgrupo
{
public:
    virtual ~RecebeSubgrupo() = default;
    virtual void recebe_subgrupo(const QString& cod, const QString& nome) = 0;
};

// "Localizar Grupo": the company's product groups by name; lists them on opening.
class TBuscaGrupoForm : public ui::BuscaDialog
{
    Q_OBJECT
public:
    explicit TBuscaGrupoForm(RecebeGrupo* receptor, QWidget* parent = nullptr);

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    bool entrega(const QVariantMap& linha) override;
    void showEvent(QShowEvent* e) override;

private:
    RecebeGrupo* receptor_;
    bool aberto_ = false;
};

// "Localizar Subgrupo": the subgroups of one group (its code `principalcod`).
class TBuscaSubgrupoForm : public ui::BuscaDialog
{
    Q_OBJECT
public:
    TBuscaSubgrupoForm(RecebeSubgrupo* receptor, const QString& principalcod, QWidget* parent = nullptr);

protected:
    db::Consulta consulta(int criterio, const QString& texto) override;
    bool entrega(const QVariantMap& linha) override;
    void showEvent(QShowEvent* e) override;

private:
    RecebeSubgrupo* receptor_;
    QString principalcod_;
    bool aberto_ = false;
};

// Create the picker, show it modally and free it; the receiver is called at most once.
void busca_grupo(RecebeGrupo* receptor, QWidget* parent = nullptr);
void busca_subgrupo(RecebeSubgrupo* receptor, const QString& principalcod, QWidget* parent = nullptr);
