/*
 * Checks how a Material stores properties and what it answers for those not set. Values go in
 * through typed setters and are read back through getters, with the shader supplying defaults and
 * the queue. Where a bad value or name should be logged, a LogCapture is created before the call,
 * so that the line is caught and counted.
 */
#include "platform/render/material.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/render/color_space.h"

namespace kestrel {
namespace {

TEST(MaterialTest, ColoursAreSetGammaAndReadBackLinear) {
  auto m = Material::Create("Kestrel/Lit");
  m->SetMainColor({0.5f, 1.0f, 0.0f, 0.25f});
  const Color c = m->MainColor();
  // 0.5 comes back as about 0.218. One and zero are unchanged by the power, and alpha is not
  // converted.
  EXPECT_NEAR(c.r, std::pow(0.5f, 2.2f), 1e-5f);
  EXPECT_FLOAT_EQ(c.g, 1.0f);
  EXPECT_FLOAT_EQ(c.b, 0.0f);
  EXPECT_FLOAT_EQ(c.a, 0.25f);
  const Color back = LinearToGamma(c);
  EXPECT_NEAR(back.r, 0.5f, 1e-5f);
}

TEST(MaterialTest, UnsetPropertiesReadTheShaderDefaults) {
  auto m = Material::Create("Kestrel/Lit");
  EXPECT_TRUE(m->HasProperty("_DetailAlbedoMapScale"));
  EXPECT_FLOAT_EQ(m->GetFloat("_DetailAlbedoMapScale"), 1.0f);
  EXPECT_EQ(m->MainColor(), Color::White());
  // A name the shader does not declare reads as zero and counts as present only once it has been
  // set.
  EXPECT_FALSE(m->HasProperty("_Wetness"));
  EXPECT_FLOAT_EQ(m->GetFloat("_Wetness"), 0.0f);
  EXPECT_EQ(m->GetTexture("_MainTex"), nullptr);
  m->SetFloat("_Wetness", 0.3f);
  EXPECT_TRUE(m->HasProperty("_Wetness"));
}

TEST(MaterialTest, IntsFollowTheDeclaredTypeAndNonFiniteFloatsAreRefused) {
  auto m = Material::Create("Kestrel/Lit");
  m->SetInt("_DetailAlbedoMapScale", 3);
  EXPECT_FLOAT_EQ(m->GetFloat("_DetailAlbedoMapScale"), 3.0f);
  m->SetInt("_MainTex_ST", 2);
  // An int given to a vector property fills all four components.
  EXPECT_EQ(m->GetVector("_MainTex_ST"), Vector4(2, 2, 2, 2));
  LogCapture capture;
  m->SetFloat("_DetailAlbedoMapScale", std::nanf(""));
  // The refused value leaves the earlier 3 in place.
  EXPECT_FLOAT_EQ(m->GetFloat("_DetailAlbedoMapScale"), 3.0f);
  EXPECT_EQ(capture.Count("not a finite number"), 1u);
}

TEST(MaterialTest, CopiesAreIndependentAndKeepKeywords) {
  auto shared = Material::Create("Kestrel/Lit");
  shared->EnableKeyword("_EMISSION");
  shared->SetFloat("_DetailAlbedoMapScale", 4);
  auto copy = shared->Copy();
  copy->SetFloat("_DetailAlbedoMapScale", 8);
  copy->DisableKeyword("_EMISSION");
  // Edits to the copy must not leak back, so the original keeps its 4 and its keyword.
  EXPECT_FLOAT_EQ(shared->GetFloat("_DetailAlbedoMapScale"), 4);
  EXPECT_TRUE(shared->IsKeywordEnabled("_EMISSION"));
  EXPECT_FALSE(copy->IsKeywordEnabled("_EMISSION"));
}

TEST(MaterialTest, UnknownShaderFallsBackWithALogLine) {
  LogCapture capture;
  auto m = Material::Create("Nope/Missing");
  ASSERT_NE(m->GetShader(), nullptr);
  EXPECT_EQ(m->GetShader()->Name(), "Unlit/Color");
  EXPECT_EQ(capture.Count("Unknown shader Nope/Missing"), 1u);
  EXPECT_NE(Shader::Find("Unlit/Texture"), nullptr);
}

TEST(MaterialTest, QueueComesFromTheShaderUnlessOverridden) {
  EXPECT_EQ(Material::Create("Kestrel/Lit")->RenderQueue(), RenderQueue::kGeometry);
  auto decal = Material::Create("Kestrel/Decal");
  EXPECT_EQ(decal->RenderQueue(), RenderQueue::kDecal);
  // From here the material's own number wins over the shader's.
  decal->SetRenderQueue(3100);
  EXPECT_EQ(decal->RenderQueue(), 3100);
}

}  // namespace
}  // namespace kestrel
